/*
 * Turns the dolly paths and the enabled virtual cameras of the current world into a flat list of
 * coloured line segments. Paths come first and need just a world; the cameras follow and need the
 * camera system too, so without that system the path lines are still returned. The list is built
 * anew on every call and nothing is kept in between.
 */
#include "engine/vcam/vcam_debug.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/vcam/dolly_path.h"
#include "engine/vcam/vcam_system.h"
#include "engine/vcam/virtual_camera.h"

namespace engine {

std::vector<DebugLine> CollectVcamDebugLines(const VcamDebugOptions& options) {
    std::vector<DebugLine> lines;
    World* world = World::CurrentOrNull();
    if (!world) return lines;
    const Color pathColor = Color::Yellow(), pointColor{0, 1, 1, 1};
    for (DollyPath* path : world->FindObjectsOfType<DollyPath>()) {
        const auto points = path->Polyline(options.samplesPerSegment);
        // Starting at 1 pairs a point with the one before it: n points give n - 1 segments, and an
        // empty or single-point polyline gives none.
        for (size_t i = 1; i < points.size(); ++i)
            lines.push_back({points[i - 1], points[i], pathColor});
        const float s = options.waypointSize;
        for (const auto& w : path->waypoints) {
            const Vector3 p = path->transform()->TransformPoint(w.position);
            for (const Vector3& axis : {Vec3::right, Vec3::up, Vec3::forward})
                lines.push_back({p - axis * s, p + axis * s, pointColor});
        }
    }
    auto* system = VcamSystem::Current();
    if (!system) return lines;
    VirtualCamera* live = system->LiveCamera();
    // LiveCamera() picks from these same enabled cameras, so `live` is null just when this list is
    // empty.
    for (VirtualCamera* cam : system->cameras()) {
        const Transform* t = cam->transform();
        const Vector3 eye = t->position();
        if (cam != live) {
            lines.push_back(
                {eye, eye + t->forward() * (options.frustumLength * 0.5f), Color::Gray()});
            continue;
        }
        // With 60 degrees and a length of 2, tan(30°) * 2 gives a half height of about 1.155; the
        // default aspect of 0.5625 makes the half width about 0.65.
        const float halfH =
            std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) * options.frustumLength;
        const float halfW = halfH * options.aspect;
        const Vector3 centre = eye + t->forward() * options.frustumLength;
        // The corners go round the rectangle, so (i + 1) % 4 below joins neighbours and closes the
        // loop from 3 back to 0.
        const Vector3 corners[4] = {centre + t->right() * halfW + t->up() * halfH,
                                    centre - t->right() * halfW + t->up() * halfH,
                                    centre - t->right() * halfW - t->up() * halfH,
                                    centre + t->right() * halfW - t->up() * halfH};
        for (int i = 0; i < 4; ++i) {
            lines.push_back({eye, corners[i], Color::Green()});
            lines.push_back({corners[i], corners[(i + 1) % 4], Color::Green()});
        }
    }
    return lines;
}

}  // namespace engine
