// A small software renderer for looking at models without the engine: orthographic,
// depth-tested, lit by one sun, back faces culled (so wrong winding shows as holes).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modelkit/pose.h"

namespace modelkit {

struct View {
    float yawDegrees = 0.0f;  // 0 looks at the model's front (from +Z), 90 at its left side
    float pitchDegrees = 10.0f;
    glm::vec3 centre{0.0f, 0.9f, 0.0f};
    float height = 2.2f;  // metres shown from top to bottom
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Draws the triangles into `into` at pixel offset (x, y) in a width x height panel.
void DrawPanel(Picture& into, int x, int y, int width, int height,
               const std::vector<PosedTriangle>& triangles, const View& view);

}  // namespace modelkit
