/*
 * Queues debug lines with the render system once per frame while its showDebug flag is on: physics
 * shapes and casts, virtual camera lines, then the view volumes of the other cameras. It also
 * tells physics when to record casts.
 */
#include "engine/debugdraw/debug_draw_system.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_debug.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/vcam/vcam_debug.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(DebugDrawSystem, 950);

void DebugDrawSystem::OnAfterLateUpdate() {
    auto* rs = RenderSystem::Current();
    auto* physics = PhysicsSystem::Current();
    const bool on = rs && rs->showDebug;
    // Runs before the early return, so that switching the display off also stops the recording.
    // Physics is told only when the flag changes.
    if (physics && on != recording_) {
        physics->SetRecordCasts(on);
        recording_ = on;
    }
    if (!on) return;
    if (physics) {
        std::vector<PhysicsDebugLine> lines;
        physics->CollectDebugLines(lines);
        for (const auto& l : lines)
            rs->DrawDebugLine(l.from, l.to, l.color);
    }
    VcamDebugOptions options;
    const Vector2 screen = Camera::ScreenSize();
    options.aspect = screen.x / screen.y;
    for (const auto& l : CollectVcamDebugLines(options))
        rs->DrawDebugLine(l.from, l.to, l.color);
    // View volumes of the cameras other than the main one (which cannot see its own).
    const Camera* main = Camera::main();
    for (Camera* cam : rs->cameras()) {
        if (cam == main) continue;
        // Keeps a distant far plane from stretching the box across the scene.
        const float reach = std::min(cam->farClipPlane, kCameraReach);
        Vector3 c[8];
        // The bits of i pick the corner: bit 0 is right, bit 1 is top, bit 2 is the far end.
        // Corner 6 is (0, 1, reach).
        for (int i = 0; i < 8; ++i)
            c[i] = cam->ViewportToWorldPoint({static_cast<float>(i & 1),
                                              static_cast<float>((i >> 1) & 1),
                                              (i & 4) ? reach : cam->nearClipPlane});
        const Color color(1.0f, 0.9f, 0.3f, 1.0f);
        // Near ring, far ring, then the four edges joining them. The rings run 0, 1, 3, 2 because
        // corners 1 and 2 are diagonal opposites.
        const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                  {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : edges)
            rs->DrawDebugLine(c[e[0]], c[e[1]], color);
    }
}

}  // namespace engine
