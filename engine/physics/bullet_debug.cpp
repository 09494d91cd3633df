/*
 * Turns the state of the physics world into coloured line segments appended to a caller's vector.
 * Bullet draws its own shapes and joints through LineCollector, then DrawCast builds the recorded
 * casts from straight lines and rings. Nothing is cleared here, so lines the vector already held
 * stay in front.
 */
#include "engine/physics/bullet_world.h"

namespace engine::physics_detail {

namespace {

class LineCollector final : public btIDebugDraw {
  public:
    explicit LineCollector(std::vector<PhysicsDebugLine>& out) : out_(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out_.push_back({FromBt(from), FromBt(to),
                        Color(static_cast<float>(color.x()), static_cast<float>(color.y()),
                              static_cast<float>(color.z()))});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

  private:
    std::vector<PhysicsDebugLine>& out_;
    // The mode decides what debugDrawWorld emits: wireframes, joint frames and joint limits.
    int mode_ = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
};

// u and v must be unit length and at right angles, or the ring turns into an ellipse. Each of the
// 16 segments spans 22.5 degrees.
void Circle(std::vector<PhysicsDebugLine>& out, const Vector3& c, const Vector3& u,
            const Vector3& v, float r, const Color& color) {
    constexpr int kSegments = 16;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / kSegments;
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / kSegments;
        out.push_back({c + r * (std::cos(a0) * u + std::sin(a0) * v),
                       c + r * (std::cos(a1) * u + std::sin(a1) * v), color});
    }
}

void Ball(std::vector<PhysicsDebugLine>& out, const Vector3& c, float r, const Color& color) {
    Circle(out, c, Vec3::right, Vec3::up, r, color);
    Circle(out, c, Vec3::up, Vec3::forward, r, color);
    Circle(out, c, Vec3::forward, Vec3::right, r, color);
}

void DrawCast(std::vector<PhysicsDebugLine>& out, const PhysicsCastRecord& cast) {
    const Color color = cast.hits > 0 ? Color(1.0f, 0.3f, 0.2f) : Color(0.6f, 0.9f, 0.3f);
    out.push_back({cast.from, cast.to, color});
    if (cast.kind == PhysicsCastKind::Ray) return;
    Ball(out, cast.from, cast.radius, color);
    if (cast.kind == PhysicsCastKind::Overlap) return;
    Ball(out, cast.to, cast.radius, color);
    if (cast.kind == PhysicsCastKind::Capsule) {
        // The offset leads from one end sphere of the capsule to the other, so the second sphere
        // is drawn at both ends of the cast.
        Ball(out, cast.from + cast.offset, cast.radius, color);
        Ball(out, cast.to + cast.offset, cast.radius, color);
        out.push_back({cast.from + cast.offset, cast.to + cast.offset, color});
    }
}

}  // namespace

void BulletWorld::CollectDebugLines(std::vector<PhysicsDebugLine>& out) {
    // Queued changes go in first, or new colliders would be missing from the drawing.
    Flush();
    LineCollector drawer(out);
    world_->setDebugDrawer(&drawer);
    world_->debugDrawWorld();
    // The drawer lives on this stack frame, so the world must not keep its address.
    world_->setDebugDrawer(nullptr);
    for (const auto& c : lastFrameCasts)
        DrawCast(out, c);
    for (const auto& c : casts)
        DrawCast(out, c);
}

}  // namespace engine::physics_detail
