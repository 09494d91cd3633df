#pragma once
// Physics layers are the game objects' layers (0..31); a mask has one bit per layer.
// In content a mask is written as a number (-1: every layer) or as a list of layer
// numbers and layer names ([17, "Shelter"]); names come from the physics settings.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"

namespace engine {

namespace Layers {
inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// What casts test unless told otherwise: everything but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
}  // namespace Layers

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::kCount && ((value >> layer) & 1u) != 0;
    }

    // Layer number of a name in the physics settings, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, empty when unnamed.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names are skipped with a warning.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Of(std::initializer_list<int> layers) {
        uint32_t m = 0;
        for (int l : layers)
            if (l >= 0 && l < Layers::kCount) m |= 1u << l;
        return m;
    }
};

template <>
struct FieldTraits<LayerMask> {
    static constexpr const char* kKind = "layer mask";
    static bool Read(void* f, const Json& j, ReadContext& ctx);
    static void Write(const void* f, Json& j, WriteContext& ctx);
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<LayerMask*>(d) = *static_cast<const LayerMask*>(s);
    }
};

}  // namespace engine
