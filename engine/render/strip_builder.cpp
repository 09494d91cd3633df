/*
 * Builds a ribbon with two vertices per point, each half a width to one side, across both the path
 * and the direction to the viewer. The shape depends on the view, so another camera position needs
 * another build.
 */
#include "engine/render/strip_builder.h"

namespace engine {

void BuildStrip(const std::vector<StripPoint>& in, bool loop, const RenderView& view, Mesh& mesh) {
    std::vector<StripPoint> pts = in;
    // Points A B C D become A B C D A, so n is 5; the first point then takes D (n - 2) as its
    // previous neighbour and the last takes B (1) as its next, giving both ends the same tangent.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    const size_t n = pts.size();
    if (n < 2) {
        mesh.Clear();
        return;
    }
    std::vector<Vector3> v, nrm;
    std::vector<Vector2> uv;
    std::vector<Color32> c;
    std::vector<uint32_t> idx;
    v.reserve(n * 2);
    const Vector3 viewForward = view.rotation * Vec3::forward;
    Vector3 lastSide = view.rotation * Vec3::up;
    float along = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 prev = pts[i == 0 ? (loop ? n - 2 : 0) : i - 1].position;
        const Vector3 next = pts[i + 1 == n ? (loop ? 1 : n - 1) : i + 1].position;
        const Vector3 tangent = Normalized(next - prev);
        const Vector3 toEye =
            view.orthographic ? -viewForward : Normalized(view.position - pts[i].position);
        Vector3 side = glm::cross(tangent, toEye);
        // Seen end-on the ribbon has no width direction: keep the previous one.
        side = glm::length(side) > 1e-5f ? glm::normalize(side) : lastSide;
        lastSide = side;
        const Vector3 half = side * (pts[i].width * 0.5f);
        // The texture coordinate runs in world units, not 0..1, so a longer ribbon repeats the
        // texture rather than stretching it, if the sampler wraps.
        if (i > 0) along += glm::length(pts[i].position - pts[i - 1].position);
        v.push_back(pts[i].position - half);
        v.push_back(pts[i].position + half);
        nrm.insert(nrm.end(), {toEye, toEye});
        uv.insert(uv.end(), {{along, 0.0f}, {along, 1.0f}});
        const Color32 cc = ToColor32(pts[i].color);
        c.insert(c.end(), {cc, cc});
        if (i > 0) {
            const uint32_t a = static_cast<uint32_t>(2 * (i - 1));
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    mesh.SetRaw(std::move(v), std::move(nrm), std::move(uv), std::move(c), std::move(idx));
}

}  // namespace engine
