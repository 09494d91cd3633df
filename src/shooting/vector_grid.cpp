/*
 * Simulates a sheet of point masses joined by springs and writes the result into a mesh once a
 * frame. Build lays out points, springs, UVs and triangles; Update then accumulates spring forces
 * in each point's acceleration, steps the points in small time slices, fades their colours and
 * uploads the vertices. AddGridForce adds to the same accelerations from outside, so a push waits
 * there until the grid's next step. Simulation and mesh both work in the grid's local space, and
 * springs refer to points by index, so the point array must not be reordered without a rebuild.
 */
#include "src/shooting/vector_grid.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(VectorGrid)
RAILSHOT_REGISTER_COMPONENT(VectorGridForce)

using engine::Vector3;

// Velocity is advanced before position, so the position moves with the new velocity; this order
// keeps springs steadier than the reverse. With m_Damping 0.95 and a step of 1/120 s the velocity
// is multiplied by 0.95^0.5, about 0.975.
void VectorGridPoint::Step(float dt) {
    // Springs still push forces into a clamped point, so its acceleration has to be cleared here
    // as well, or it would pile up.
    if (m_Clamped) {
        m_Position = m_OriginalPosition;
        m_Velocity = m_Acceleration = Vector3(0.0f);
        return;
    }
    m_Velocity += m_Acceleration * dt;
    m_Position += m_Velocity * dt;
    // Forces are summed afresh for each step; an outside push therefore acts during one step only.
    m_Acceleration = Vector3(0.0f);
    if (glm::dot(m_Velocity, m_Velocity) < s_MinVelocity * s_MinVelocity)
        m_Velocity = Vector3(0.0f);
    // Damping per 60th of a second, so the feel does not depend on the frame rate.
    m_Velocity *= std::pow(std::clamp(m_Damping, 0.0f, 1.0f), dt * 60.0f);
    // A changed m_Damping lasts for a single step unless m_DefaultDamping is changed with it.
    m_Damping = m_DefaultDamping;
}

void VectorGrid::Awake() {
    Build();
}

// Both end points must already be in place, because the rest length is measured from their
// positions now. Stiffness and damping are copied into the spring, so later changes to the grid's
// fields need a Build to take effect.
void VectorGrid::AddSpring(int a, int b, GridSpringType type, float stiffness, float damping) {
    VectorGridSpring s;
    s.m_Point1 = a;
    s.m_Point2 = b;
    s.m_SpringType = type;
    s.m_Stiffness = stiffness;
    s.m_Damping = damping;
    const auto& pts = m_VectorGridPoints;
    // A tie to the start has b = -1 and is created while the point is still at its start, which
    // gives it a rest length of 0.
    const Vector3 other = b >= 0 ? pts[static_cast<size_t>(b)].m_Position
                                 : pts[static_cast<size_t>(a)].m_OriginalPosition;
    s.m_RestDistance =
        glm::distance(pts[static_cast<size_t>(a)].m_Position, other) * m_RestDistanceScalar;
    s.m_RestDistance_2 = s.m_RestDistance * s.m_RestDistance;
    const int id = static_cast<int>(m_Springs.size());
    m_Springs.push_back(s);
    m_VectorGridPoints[static_cast<size_t>(a)].m_GridSpring.push_back(id);
    if (b >= 0) m_VectorGridPoints[static_cast<size_t>(b)].m_GridSpring.push_back(id);
}

void VectorGrid::Build() {
    // Bounded: a zero or huge size in content, or an interval of 0 (a division by zero in
    // the loose-spring test), must not take the game down.
    const int w = std::clamp(m_GridWidth, 2, kMaxSide), h = std::clamp(m_GridHeight, 2, kMaxSide);
    if (w != m_GridWidth || h != m_GridHeight)
        engine::Log::Error("VectorGrid on \"{}\": size {}x{} out of 2..{}; {}x{} used",
                           gameObject()->name(), m_GridWidth, m_GridHeight, kMaxSide, w, h);
    // The clamped size is written back because Update compares these fields with the built size. A
    // width of 1000 left as it was would differ from the built 256 and cause a rebuild each frame.
    m_GridWidth = w;
    m_GridHeight = h;
    if (m_LooseSpringInterval < 1) {
        engine::Log::Error("VectorGrid on \"{}\": m_LooseSpringInterval {} below 1; 1 used",
                           gameObject()->name(), m_LooseSpringInterval);
        m_LooseSpringInterval = 1;
    }
    builtWidth_ = w;
    builtHeight_ = h;
    // Fresh points replace the old ones, so a rebuild also drops motion, tints and per-point
    // settings.
    m_VectorGridPoints.assign(static_cast<size_t>(w * h), VectorGridPoint{});
    m_Springs.clear();
    // The floor keeps the inverse mass finite, at most 1000, when content gives a mass of zero or
    // less.
    const float mass = std::max(m_VectorGridPointMass, 1e-3f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            VectorGridPoint& p = m_VectorGridPoints[static_cast<size_t>(y * w + x)];
            // With 20 points 0.5 apart, x runs from -5 to 4.5.
            p.m_Position = p.m_OriginalPosition =
                Vector3(m_GridScale * x - m_GridScale * w * 0.5f,
                        m_GridScale * y - m_GridScale * h * 0.5f, 0);
            p.m_InverseMass = 1.0f / mass;
            p.m_Damping = p.m_DefaultDamping = m_VelocityDamping;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            // Linking only backwards gives each neighbouring pair exactly one spring: a 20 x 20
            // grid gets 380 across and 380 up.
            if (x > 0)
                AddSpring(i, i - 1, GridSpringType::Right, m_SpringStiffness, m_SpringDamping);
            if (y > 0) AddSpring(i, i - w, GridSpringType::Up, m_SpringStiffness, m_SpringDamping);
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (border) {
                if (m_ClampEdges)
                    m_VectorGridPoints[static_cast<size_t>(i)].m_Clamped = true;
                else
                    AddSpring(i, -1, GridSpringType::OriginalPosition, m_EdgeSpringStiffness,
                              m_EdgeSpringDamping);
            } else if (x % m_LooseSpringInterval == 0 || y % m_LooseSpringInterval == 0) {
                // With an interval of 4, the inner point (4, 7) is tied and (5, 7) is not; an
                // interval of 1 ties all inner points.
                AddSpring(i, -1, GridSpringType::OriginalPosition, m_LooseSpringStiffness,
                          m_LooseSpringDamping);
            }
        }
    // Mesh: one quad per cell, u along x and v along y.
    m_Triangles.clear();
    m_UVs.resize(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            m_UVs[static_cast<size_t>(y * w + x)] = {static_cast<float>(x) / (w - 1),
                                                     static_cast<float>(y) / (h - 1)};
            // The last column and row start no cell. For width 20 the first cell has corners 0, 1,
            // 20 and 21 and yields triangles 0-20-1 and 1-20-21, clockwise with x to the right and
            // y up.
            if (x + 1 < w && y + 1 < h) {
                const uint32_t a = static_cast<uint32_t>(y * w + x), b = a + 1,
                               c = a + static_cast<uint32_t>(w), d = c + 1;
                m_Triangles.insert(m_Triangles.end(), {a, c, b, b, c, d});
            }
        }
    m_Mesh = std::make_shared<engine::Mesh>();
    m_Mesh->SetName("VectorGrid");
    if (auto* mf = GetComponent<engine::MeshFilter>()) mf->mesh = m_Mesh;
    UpdateMesh();
}

void VectorGrid::UpdateMesh() {
    const size_t n = m_VectorGridPoints.size();
    m_Vertices.resize(n);
    m_VertexColors.resize(n);
    for (size_t i = 0; i < n; ++i) {
        m_Vertices[i] = m_VectorGridPoints[i].m_Position;
        m_VertexColors[i] = m_VectorGridPoints[i].m_Color;
    }
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetColors(m_VertexColors);
    m_Mesh->SetUV(m_UVs);
    m_Mesh->SetTriangles(m_Triangles);
    if (m_CalculateNormals) m_Mesh->RecalculateNormals();
    // Points can move outside the old bounds, and stale bounds could get a visible grid culled.
    m_Mesh->RecalculateBounds();
}

void VectorGrid::Update() {
    if (m_GridWidth != builtWidth_ || m_GridHeight != builtHeight_) Build();
    // Small steps keep stiff springs stable at a slow frame rate.
    const float dt = std::min(engine::Time::deltaTime(), 0.1f);
    // A frame of 0.02 s gives ceil(2.4) = 3 steps of about 0.0067 s. Frames longer than 0.1 s are
    // cut, so the ripple slows down instead of blowing up.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / (1.0f / 120.0f))));
    const float h = dt / static_cast<float>(steps);
    for (int s = 0; s < steps && h > 0; ++s) {
        for (const VectorGridSpring& sp : m_Springs) {
            VectorGridPoint& a = m_VectorGridPoints[static_cast<size_t>(sp.m_Point1)];
            const bool tied = sp.m_Point2 < 0;
            VectorGridPoint* b =
                tied ? nullptr : &m_VectorGridPoints[static_cast<size_t>(sp.m_Point2)];
            const Vector3 other = tied ? a.m_OriginalPosition : b->m_Position;
            const Vector3 d = a.m_Position - other;
            const float len = glm::length(d);
            // This also skips the spring's damping while it is slack, and the second test avoids
            // dividing by a zero length. At rest length 0.5, stiffness 40 and length 0.7 the pull
            // is 8.
            if (len <= sp.m_RestDistance || len < 1e-6f) continue;  // springs only pull
            const Vector3 dir = d / len;
            const Vector3 dv = a.m_Velocity - (tied ? Vector3(0.0f) : b->m_Velocity);
            const Vector3 f =
                dir * (-sp.m_Stiffness * (len - sp.m_RestDistance)) - dv * sp.m_Damping;
            a.ApplyForce(f);
            if (b) b->ApplyForce(-f);
        }
        // Points move only after the springs have been evaluated, so the forces of one step come
        // from the same state, whatever the spring order.
        for (VectorGridPoint& p : m_VectorGridPoints)
            p.Step(h);
    }
    for (VectorGridPoint& p : m_VectorGridPoints) {
        // The fade covers a share of the remaining difference, 8% for a 0.02 s frame, and the
        // clamp prevents overshoot.
        const float k = std::clamp(dt * 4.0f, 0.0f, 1.0f);
        p.m_Color = engine::Color(p.m_Color.r + (p.m_TargetColor.r - p.m_Color.r) * k,
                                  p.m_Color.g + (p.m_TargetColor.g - p.m_Color.g) * k,
                                  p.m_Color.b + (p.m_TargetColor.b - p.m_Color.b) * k,
                                  p.m_Color.a + (p.m_TargetColor.a - p.m_Color.a) * k);
    }
    UpdateMesh();
}

void VectorGrid::AddGridForce(const Vector3& worldPosition, float force, float radius,
                              const engine::Color& color, bool hasColor) {
    if (radius <= 0) return;
    // The distance test runs in local space, so `radius` counts in the grid's local units and
    // scales with its transform.
    const Vector3 at = transform()->InverseTransformPoint(worldPosition);
    for (VectorGridPoint& p : m_VectorGridPoints) {
        const Vector3 d = p.m_Position - at;
        const float dist = glm::length(d);
        if (dist >= radius) continue;
        const float fall = 1.0f - dist / radius;
        // A point right at the source has no direction away from it, so it is pushed out of the
        // plane along z.
        const Vector3 dir = dist > 1e-5f ? d / dist : Vector3(0, 0, 1);
        p.ApplyForce(dir * (force * fall));
        if (hasColor) p.m_Color = color;
    }
}

// `force` is applied as given, without rotation, so its direction is in the grid's local axes.
void VectorGrid::AddGridForce(const Vector3& worldPosition, const Vector3& force, float radius,
                              const engine::Color& color, bool hasColor) {
    if (radius <= 0) return;
    const Vector3 at = transform()->InverseTransformPoint(worldPosition);
    for (VectorGridPoint& p : m_VectorGridPoints) {
        const float dist = glm::distance(p.m_Position, at);
        if (dist >= radius) continue;
        p.ApplyForce(force * (1.0f - dist / radius));
        if (hasColor) p.m_Color = color;
    }
}

void VectorGrid::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("m_GridWidth", m_GridWidth)("m_GridHeight", m_GridHeight)("m_GridScale", m_GridScale)(
        "m_VectorGridPointMass", m_VectorGridPointMass)("m_VelocityDamping", m_VelocityDamping)(
        "m_SpringStiffness", m_SpringStiffness)("m_SpringDamping", m_SpringDamping)(
        "m_EdgeSpringStiffness", m_EdgeSpringStiffness)("m_EdgeSpringDamping", m_EdgeSpringDamping)(
        "m_ClampEdges", m_ClampEdges)("m_LooseSpringStiffness", m_LooseSpringStiffness)(
        "m_LooseSpringDamping", m_LooseSpringDamping)("m_LooseSpringInterval",
                                                      m_LooseSpringInterval)(
        "m_RestDistanceScalar", m_RestDistanceScalar)("m_CalculateNormals", m_CalculateNormals);
}

void VectorGridForce::Update() {
    VectorGrid* g = m_VectorGrid.Get();
    if (!g) return;
    // m_ForceDirection is not normalised, so its length multiplies the strength: (0, 0, 2) with
    // scale 3 pushes with 6.
    if (m_Directional)
        g->AddGridForce(transform()->position(), m_ForceDirection * m_ForceScale, m_Radius, m_Color,
                        m_HasColor);
    else
        g->AddGridForce(transform()->position(), m_ForceScale, m_Radius, m_Color, m_HasColor);
}

void VectorGridForce::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("m_VectorGrid", m_VectorGrid)("m_ForceScale", m_ForceScale)("m_Directional", m_Directional)(
        "m_ForceDirection", m_ForceDirection)("m_Radius", m_Radius)("m_Color", m_Color)(
        "m_HasColor", m_HasColor);
}

}  // namespace game
