#pragma once
// A world-space line for debug drawing.
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

struct DebugLine3D {
    Vector3 from{0.0f}, to{0.0f};
    Color color = Color::White();
};

}  // namespace engine
