/*
 * Holds the layer names and the matrix of colliding layers, and builds settings from a JSON file.
 * Loading resolves the path, parses the text and hands the object to FromJson, which starts from
 * the defaults and overwrites only what it can read. A bad entry is logged and leaves its default
 * in place, so one mistake does not discard the rest of the file.
 */
#include "engine/physics/physics_settings.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/core/resources.h"

namespace engine {

PhysicsSettings::PhysicsSettings() {
    // Each row is one layer and each bit a partner, so all pairs collide until one is switched
    // off.
    collides.fill(0xFFFFFFFFu);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

bool PhysicsSettings::Collides(int a, int b) const {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
    return ((collides[a] >> b) & 1u) != 0;
}

void PhysicsSettings::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
    // Both rows are changed to keep the matrix symmetric, so Collides gives the same answer in
    // either order. Switching off 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    if (collide) {
        collides[a] |= 1u << b;
        collides[b] |= 1u << a;
    } else {
        collides[a] &= ~(1u << b);
        collides[b] &= ~(1u << a);
    }
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Layers without a name hold an empty string, so an empty query would otherwise match the
    // first unnamed layer.
    if (name.empty()) return -1;
    // If two layers share a name, the lower number wins.
    for (int i = 0; i < Layers::kCount; ++i)
        if (layerNames[i] == name) return i;
    return -1;
}

namespace {

int ParseLayerNumber(std::string_view text) {
    int v = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check requires the whole key to be a number: "5x" parses as 5 but leaves a character
    // over and is refused, as are "32" and "-1".
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v >= Layers::kCount)
        return -1;
    return v;
}

// A layer named by number or by name; -1 when it is neither.
int LayerOf(const Json& j, const PhysicsSettings& s) {
    if (j.is_number_integer()) {
        // Read at 64 bits and checked before narrowing; 4294967296 cut to 32 bits would turn into
        // layer 0.
        const long long v = j.get<long long>();
        return v >= 0 && v < Layers::kCount ? static_cast<int>(v) : -1;
    }
    if (j.is_string()) return s.NameToLayer(j.get<std::string>());
    return -1;
}

}  // namespace

PhysicsSettings PhysicsSettings::FromJson(const Json& json, const std::string& file) {
    PhysicsSettings s;
    if (!json.is_object()) {
        Log::Error("{}: expected a JSON object; using the default physics settings", file);
        return s;
    }
    auto bad = [&file](const std::string& key, const std::string& what) {
        Log::Error("{}: \"{}\": {}; keeping the default", file, Printable(key), what);
    };
    // Names first: the collision list may use them.
    if (auto it = json.find("layers"); it != json.end()) {
        if (!it->is_object()) {
            bad("layers", "expected an object of layer number to name");
        } else {
            // Layers not listed keep their default names. Renaming replaces the old name, so after
            // {"4": "Lava"} the name "Water" no longer resolves unless another layer takes it.
            for (const auto& [key, value] : it->items()) {
                const int layer = ParseLayerNumber(key);
                if (layer < 0)
                    bad("layers/" + key, "a layer number is 0..31");
                else if (!value.is_string())
                    bad("layers/" + key, "expected a name");
                else
                    s.layerNames[layer] = value.get<std::string>();
            }
        }
    }
    for (const auto& [key, value] : json.items()) {
        // Already read above, and skipped here so that it is not reported as unknown.
        if (key == "layers") continue;
        if (key == "gravity") {
            if (value.is_array() && value.size() == 3 && value[0].is_number() &&
                value[1].is_number() && value[2].is_number())
                s.gravity =
                    Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
            else
                bad(key, "expected [x, y, z]");
        } else if (key == "queriesHitTriggers" || key == "autoSyncTransforms") {
            if (!value.is_boolean())
                bad(key, "expected true or false");
            else
                (key == "queriesHitTriggers" ? s.queriesHitTriggers : s.autoSyncTransforms) =
                    value.get<bool>();
        } else if (key == "ignore") {
            if (!value.is_array()) {
                bad(key, "expected a list of layer pairs");
                continue;
            }
            // Pairs are judged one by one: a malformed one is logged with its index, as in
            // "ignore/2", and the others still apply.
            for (size_t i = 0; i < value.size(); ++i) {
                const Json& pair = value[i];
                const std::string where = "ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) {
                    bad(where, "expected a pair [layer, layer]");
                    continue;
                }
                // Each side may be a number or a name, so ["Water", 7] switches off 4 and 7 under
                // the default names. When both sides are unknown, the message shows the first.
                const int a = LayerOf(pair[0], s), b = LayerOf(pair[1], s);
                if (a < 0 || b < 0)
                    bad(where, "unknown layer " + (a < 0 ? pair[0] : pair[1]).dump());
                else
                    s.SetCollides(a, b, false);
            }
        } else {
            Log::Error("{}: unknown key \"{}\"", file, Printable(key));
        }
    }
    return s;
}

PhysicsSettings PhysicsSettings::Load(const std::string& path) {
    auto file = Resources::Resolve(path, {".json"});
    // A file that cannot be found gives the defaults without a log line, whereas one that is not
    // valid JSON is reported below.
    if (!file) return PhysicsSettings();
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    const auto json = ParseJsonText(text.str(), why);
    if (!json) {
        Log::Error("{}: not valid JSON ({}); using the default physics settings", file->string(),
                   why);
        return PhysicsSettings();
    }
    return FromJson(*json, file->string());
}

}  // namespace engine
