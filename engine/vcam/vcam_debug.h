#pragma once
// Lines that show the dolly paths, their waypoints and the virtual cameras, for a
// debug overlay: the render side draws them in world space.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

struct DebugLine {
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    Color color = Color::White();
};

struct VcamDebugOptions {
    int samplesPerSegment = 10;      // of each path's curve
    float waypointSize = 0.25f;      // half-size of the cross at each waypoint, world units
    float frustumLength = 2.0f;      // how far the live camera's view lines reach, world units
    float aspect = 540.0f / 960.0f;  // width / height of the view
};

// Every active path (yellow, waypoints cyan), the live virtual camera's view
// (green) and the other enabled virtual cameras' forward axes (grey).
std::vector<DebugLine> CollectVcamDebugLines(const VcamDebugOptions& options = {});

}  // namespace engine
