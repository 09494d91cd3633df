#pragma once
// Project-wide physics settings, loaded from "Settings/Physics" (JSON) when an
// engine boots. Every layer pair collides unless the content says otherwise:
//
//   {"gravity": [0, -9.81, 0], "queriesHitTriggers": true, "autoSyncTransforms": false,
//    "layers": {"17": "Character", "18": "Shelter"},
//    "ignore": [[11, 12], ["Character", "Shelter"]]}
//
// A bad value logs an error naming the file and key and keeps the default.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/physics/layer_mask.h"

namespace engine {

struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};  // units per second squared
    bool queriesHitTriggers = true;       // casts see triggers unless told otherwise
    bool autoSyncTransforms = false;      // casts first push moved transforms into the world
    std::array<std::string, Layers::kCount> layerNames{};
    std::array<uint32_t, Layers::kCount> collides{};  // row per layer, bit per layer

    PhysicsSettings();

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    int NameToLayer(std::string_view name) const;

    static constexpr const char* kDefaultPath = "Settings/Physics";
    static PhysicsSettings FromJson(const Json& json, const std::string& file);
    // Defaults, silently, when the resource does not exist.
    static PhysicsSettings Load(const std::string& path = kDefaultPath);
};

}  // namespace engine
