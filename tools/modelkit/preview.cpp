/*
 * Draws a list of posed triangles into one rectangle of an existing picture, on the CPU. DrawPanel
 * first paints a sky gradient over the rectangle, then turns each triangle into the camera's
 * frame, drops it if it faces away, and fills the covered pixels that pass a depth test. The depth
 * buffer belongs to a single call, so panels side by side in one picture do not affect each other,
 * and drawing the same panel again starts afresh.
 */
#include "tools/modelkit/preview.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace modelkit {

void DrawPanel(Picture& into, int x0, int y0, int width, int height,
               const std::vector<PosedTriangle>& triangles, const View& view) {
    // Read from the right: move the centre to the origin, undo the yaw, then tilt by the pitch.
    const glm::mat4 turn =
        glm::rotate(glm::mat4(1.0f), glm::radians(view.pitchDegrees), {1, 0, 0}) *
        glm::rotate(glm::mat4(1.0f), glm::radians(-view.yawDegrees), {0, 1, 0}) *
        glm::translate(glm::mat4(1.0f), -view.centre);
    // Pixels per model unit, used for both axes: a 440-pixel-high panel showing 2.2 gives 200.
    const float scale = static_cast<float>(height) / view.height;
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 0.8f, 0.5f));
    std::vector<float> depth(static_cast<size_t>(width) * height,
                             std::numeric_limits<float>::max());
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            // The panel must fit inside `into`, whose rgba must already have four bytes for each
            // pixel.
            uint8_t* d = &into.rgba[(static_cast<size_t>(y0 + py) * into.width + x0 + px) * 4];
            // Runs from kSkyFieldsTop (58, 107, 199) in the top row towards kSkyFieldsHorizon
            // (188, 212, 236), written here as plain numbers.
            const float t = static_cast<float>(py) / height;
            d[0] = static_cast<uint8_t>(58 + t * 130), d[1] = static_cast<uint8_t>(107 + t * 105);
            d[2] = static_cast<uint8_t>(199 + t * 37), d[3] = 255;
        }
    for (const PosedTriangle& tri : triangles) {
        glm::vec3 s[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 v(turn * glm::vec4(tri.corner[k], 1.0f));
            // Camera looks along -Z of its own frame: depth grows away from it.
            s[k] = {width * 0.5f + v.x * scale, height * 0.5f - v.y * scale, -v.z};
        }
        const float area =
            (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
        if (area >= 0.0f) continue;  // counter-clockwise on screen is y-flipped: negative faces us
        // The normal comes from the unturned corners, so the sun stays fixed to the model as the
        // view turns.
        const glm::vec3 n = glm::normalize(
            glm::cross(tri.corner[1] - tri.corner[0], tri.corner[2] - tri.corner[0]));
        const float light = 0.45f + 0.55f * std::max(glm::dot(n, sun), 0.0f);
        const int minX =
            std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int maxX =
            std::min(width - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int minY =
            std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int maxY =
            std::min(height - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int py = minY; py <= maxY; ++py)
            for (int px = minX; px <= maxX; ++px) {
                const glm::vec2 p(px + 0.5f, py + 0.5f);
                auto edge = [&](int a, int b) {
                    return (s[b].x - s[a].x) * (p.y - s[a].y) - (s[b].y - s[a].y) * (p.x - s[a].x);
                };
                // Inside the triangle the edge values are negative like `area`, so the quotients
                // are positive and add up to 1. Zero areas were dropped above, so nothing is
                // divided by zero.
                const float w0 = edge(1, 2) / area, w1 = edge(2, 0) / area, w2 = edge(0, 1) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                float& dz = depth[static_cast<size_t>(py) * width + px];
                // On equal depth the triangle drawn first stays.
                if (z >= dz) continue;
                dz = z;
                const float r = w0 * tri.colour[0].r + w1 * tri.colour[1].r + w2 * tri.colour[2].r;
                const float g = w0 * tri.colour[0].g + w1 * tri.colour[1].g + w2 * tri.colour[2].g;
                const float b = w0 * tri.colour[0].b + w1 * tri.colour[1].b + w2 * tri.colour[2].b;
                uint8_t* d = &into.rgba[(static_cast<size_t>(y0 + py) * into.width + x0 + px) * 4];
                d[0] = static_cast<uint8_t>(std::clamp(r * light, 0.0f, 1.0f) * 255);
                d[1] = static_cast<uint8_t>(std::clamp(g * light, 0.0f, 1.0f) * 255);
                d[2] = static_cast<uint8_t>(std::clamp(b * light, 0.0f, 1.0f) * 255);
            }
    }
}

}  // namespace modelkit
