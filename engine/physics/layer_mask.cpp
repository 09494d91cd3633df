/*
 * Translates between layer names, numbers and bit masks, and reads and writes masks as JSON. Names
 * come from the running physics system's settings, or from a default set when none is running, so
 * a custom name resolves only while its system is current.
 */
#include "engine/physics/layer_mask.h"

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"

namespace engine {

namespace {
const PhysicsSettings& Settings() {
    static const PhysicsSettings defaults;
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->settings() : defaults;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    return Settings().NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Layers::kCount) return {};
    return Settings().layerNames[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0)
            Log::Warning("LayerMask::GetMask: no layer is named \"{}\"", n);
        else
            m |= 1u << layer;
    }
    return m;
}

bool FieldTraits<LayerMask>::Read(void* f, const Json& j, ReadContext& ctx) {
    auto& mask = *static_cast<LayerMask*>(f);
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        // The range covers both signed and unsigned 32-bit spellings, so -1 and 4294967295 both
        // set every bit.
        if (v < -2147483648LL || v > 0xFFFFFFFFLL) return false;
        mask.value = static_cast<uint32_t>(v);
        return true;
    }
    if (!j.is_array()) return false;
    mask.value = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        int layer = -1;
        if (e.is_number_integer() && e.get<long long>() >= 0 && e.get<long long>() < Layers::kCount)
            layer = static_cast<int>(e.get<long long>());
        else if (e.is_string())
            layer = LayerMask::NameToLayer(e.get<std::string>());
        // A bad entry is reported under its index and skipped, yet the read still succeeds: with
        // no layer named "Nope", [17, "Nope"] gives 1 << 17 = 131072.
        if (layer < 0) {
            ctx.path.push_back(std::to_string(i));
            ctx.Error("unknown layer " + e.dump());
            ctx.path.pop_back();
            continue;
        }
        mask.value |= 1u << layer;
    }
    return true;
}

void FieldTraits<LayerMask>::Write(const void* f, Json& j, WriteContext&) {
    j = static_cast<const LayerMask*>(f)->value;
}

}  // namespace engine
