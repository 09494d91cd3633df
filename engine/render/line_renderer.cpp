/*
 * Turns a list of points into a ribbon mesh for one view. Collect brings the points into world
 * space, gives each a width and colour, lets BuildStrip fill mesh_ and emits a draw item pointing
 * at it. Since mesh_ is reused, the next Collect overwrites what an earlier item refers to.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_defaults.h"
#include "engine/render/strip_builder.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(LineRenderer);

LineRenderer::LineRenderer() : mesh_(std::make_shared<Mesh>("line")) {
    castShadows = false;
}
LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("line \"{}\": no point {} (it has {})", name(), index, positionCount());
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // A bad index quietly reads as the origin, while SetPosition logs an error.
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const auto& p : positions)
        out.push_back(transform()->TransformPoint(p));
    return out;
}

// Spans the points alone; Collect takes the drawn ribbon's bounds from the built mesh.
Bounds LineRenderer::bounds() const {
    const auto pts = WorldPoints();
    if (pts.empty()) return Bounds(transform()->position(), Vector3(0.0f));
    Bounds b(pts.front(), Vector3(0.0f));
    for (const auto& p : pts)
        b.Encapsulate(p);
    return b;
}

void LineRenderer::Collect(const RenderView& view, std::vector<DrawItem>& out) {
    const auto pts = WorldPoints();
    // One point makes no segment, and the division by size - 1 below would be by zero.
    if (pts.size() < 2) return;
    std::vector<StripPoint> strip;
    strip.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // The blend goes by index, not distance: five points get 0, 0.25, 0.5, 0.75 and 1 however
        // they are spaced.
        const float f = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        strip.push_back(
            {pts[i], Mathf::Lerp(startWidth, endWidth, f), Color::Lerp(startColor, endColor, f)});
    }
    BuildStrip(strip, loop, view, *mesh_);
    const Material* mat = sharedMaterial();
    DrawItem d = BaseItem();
    // A plain pointer, so this component has to outlive the draw item.
    d.mesh = mesh_.get();
    d.material = mat ? mat : defaults::LineMaterial().get();
    d.bounds = mesh_->bounds();
    out.push_back(d);
}

void LineRenderer::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("positions", positions)("useWorldSpace", useWorldSpace)("loop", loop)(
        "startWidth", startWidth)("endWidth", endWidth)("startColor", startColor)("endColor",
                                                                                  endColor);
}

}  // namespace engine
