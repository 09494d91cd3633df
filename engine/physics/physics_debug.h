#pragma once
// Debug lines for the renderer: collider wireframes and the casts of the last frame.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

struct PhysicsDebugLine {
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    Color color;
};

enum class PhysicsCastKind { Ray, Sphere, Capsule, Overlap };

// A cast as it was asked, kept while cast recording is on.
struct PhysicsCastRecord {
    PhysicsCastKind kind = PhysicsCastKind::Ray;
    Vector3 from{0.0f};    // start (capsule: first cap centre)
    Vector3 to{0.0f};      // end of the sweep
    Vector3 offset{0.0f};  // capsule: second cap centre minus the first
    float radius = 0.0f;
    int hits = 0;
};

}  // namespace engine
