#pragma once
// A joint holds this object's body to another body (or to the world when none) at
// an anchor, with limited swing and twist: the bones of a ragdoll. The joint's
// frame is taken from the poses of both bodies when it is first made; connected
// bodies do not collide with each other.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct JointNative;
class BulletWorld;
}  // namespace physics_detail

class Joint final : public Behaviour {
    RAILSHOT_COMPONENT(Joint, Behaviour)
  public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    // Local to this object, units; usually the origin (where a bone pivots).
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& anchor);
    // Twist axis, local to this object (usually along the bone).
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& axis);
    // Degrees: how far the axis may swing from its rest direction (usually 45) and
    // how far the body may turn about it (usually 20).
    float swingLimit() const { return swingLimit_; }
    void SetSwingLimit(float degrees);
    float twistLimit() const { return twistLimit_; }
    void SetTwistLimit(float degrees);

    // True while the joint holds in the physics world (both bodies are in it).
    bool connected() const;

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class physics_detail::BulletWorld;
    void Leave();
    void Changed();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{0.0f};
    Vector3 axis_{0.0f, 1.0f, 0.0f};
    float swingLimit_ = 45.0f;
    float twistLimit_ = 20.0f;
    PhysicsSystem* system_ = nullptr;
    std::unique_ptr<physics_detail::JointNative> native_;
    // Frames relative to each object (unscaled), captured when first connected.
    bool framesCaptured_ = false;
    Vector3 framePosA_{0.0f}, framePosB_{0.0f};
    Quaternion frameRotA_{1, 0, 0, 0}, frameRotB_{1, 0, 0, 0};
};

}  // namespace engine
