#pragma once
// A rigid body: the physics world moves its object (dynamic) or follows the object's
// transform (kinematic). Its shape is the compound of the solid colliders on its
// object and below it (down to the next body). Velocities set while the body is not
// in the world (inactive object, disabled) apply when it enters; leaving the world
// forgets motion.
#include <memory>

#include "engine/core/component.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
struct BodyNative;
class BulletWorld;
}  // namespace physics_detail

enum class ForceMode {
    Force,           // newtons, over the next physics step (uses mass)
    Acceleration,    // units/s^2, over the next physics step (ignores mass)
    Impulse,         // newton-seconds, at once (uses mass)
    VelocityChange,  // units/s, at once (ignores mass)
};

class Rigidbody final : public Behaviour {
    RAILSHOT_COMPONENT(Rigidbody, Behaviour)
  public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms, usually 1; values <= 0 are raised to 0.0001.
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Velocity damping per second, 0 (none) and up; angular usually 0.05.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Kinematic bodies follow their transforms, ignore forces and push dynamic ones.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    // Swept collision for fast small bodies (bullets).
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool continuous);
    // Radians per second, usually 7.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // Units per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // World centre of mass (the mean of the colliders' centres, by volume).
    Vector3 worldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // A push away from `position` (world), falling off linearly from full strength at
    // the centre to nothing at `radius` (units; <= 0: no fall-off and no limit).
    // `upwardsModifier` lowers the centre by that many units for the push direction,
    // so bodies are thrown upwards. Distance is from the centre to the centre of mass.
    void AddExplosionForce(float force, const Vector3& position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Resting bodies fall asleep after a while and wake when touched or pushed.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    bool inWorld() const { return native_ != nullptr; }

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class physics_detail::BulletWorld;
    void Leave();
    void PropertiesChanged();
    void ApplyLinear(const Vector3& v, ForceMode mode, const Vector3* at);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    bool continuous_ = false;
    float maxAngularVelocity_ = 7.0f;
    Vector3 pendingVelocity_{0.0f};
    Vector3 pendingAngularVelocity_{0.0f};
    PhysicsSystem* system_ = nullptr;
    std::unique_ptr<physics_detail::BodyNative> native_;
};

}  // namespace engine
