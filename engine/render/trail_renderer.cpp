/*
 * Keeps timed positions of the object, oldest first, and turns them into a ribbon mesh for the
 * view being drawn. Record ages and extends the list and stores the clock in now_. Collect
 * measures each point's age against that stored clock, so the fade moves on only when Record runs.
 * The particle simulation, when there is one, is told of the component while it is enabled.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_simulation.h"
#include "engine/render/render_defaults.h"
#include "engine/render/strip_builder.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(TrailRenderer);

TrailRenderer::TrailRenderer() : mesh_(std::make_shared<Mesh>("trail")) {
    castShadows = false;
}
TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    if (auto* sim = ParticleSimulation::Current()) sim->Add(this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    if (auto* sim = ParticleSimulation::Current()) sim->Remove(this);
}

void TrailRenderer::Clear() {
    points_.clear();
}

void TrailRenderer::Record(float now) {
    now_ = now;
    const float life = std::max(time, 0.0f);
    // Expiry comes before the emitting check, so old points keep disappearing while emission is
    // off.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > life; });
    if (!emitting) return;
    const Vector3 p = transform()->position();
    // The 1e-4 floor stops a zero minVertexDistance from adding a point per call while the object
    // stands still.
    if (points_.empty() ||
        glm::length(p - points_.back().position) >= std::max(minVertexDistance, 1e-4f))
        points_.push_back({p, now});
}

Bounds TrailRenderer::bounds() const {
    Bounds b(transform()->position(), Vector3(0.0f));
    for (const auto& p : points_)
        b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::Collect(const RenderView& view, std::vector<DrawItem>& out) {
    std::vector<StripPoint> strip;
    const float life = std::max(time, 1e-4f);
    // Head first: the object itself while emitting, then the points from newest.
    if (emitting) {
        const Vector3 head = transform()->position();
        if (points_.empty() || glm::length(head - points_.back().position) > 1e-5f)
            strip.push_back({head, startWidth, startColor});
    }
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        // A point 0.15 s old with a life of 0.3 s gets f = 0.5, half way between the start and end
        // width and colour.
        const float f = Mathf::Clamp01((now_ - it->born) / life);
        strip.push_back({it->position, Mathf::Lerp(startWidth, endWidth, f),
                         Color::Lerp(startColor, endColor, f)});
    }
    if (strip.size() < 2) return;
    BuildStrip(strip, false, view, *mesh_);
    const Material* mat = sharedMaterial();
    DrawItem d = BaseItem();
    d.mesh = mesh_.get();
    d.material = mat ? mat : defaults::LineMaterial().get();
    d.bounds = mesh_->bounds();
    out.push_back(d);
}

void TrailRenderer::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("time", time)("startWidth", startWidth)("endWidth", endWidth)("startColor", startColor)(
        "endColor", endColor)("minVertexDistance", minVertexDistance)("emitting", emitting);
}

}  // namespace engine
