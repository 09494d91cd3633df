/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet body while the object is
 * enabled and a physics system exists. OnEnable joins the world, and Leave takes the body out
 * again on disable, destroy or destruction. Setters store their value first and then have the
 * world apply it, so they work in either state. Velocities set without a native body wait in the
 * pending fields, while forces, torques and explosions are dropped. Kinematic bodies ignore pushes
 * and velocity changes, since their transforms drive them.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_system.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

RAILSHOT_REGISTER_COMPONENT(Rigidbody)

namespace {
constexpr float kMinMass = 1e-4f;
}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    Leave();
}

void Rigidbody::OnEnable() {
    // Visit fills mass_ directly, bypassing the clamp in SetMass, so the value is checked again
    // before the world uses it.
    if (mass_ <= 0.0f) {
        Log::Error("Rigidbody on \"{}\": mass {} must be above 0; using {}",
                   transform()->PathFromRoot(), mass_, kMinMass);
        mass_ = kMinMass;
    }
    if (PhysicsSystem* s = PhysicsSystem::Current()) {
        // The joined system is remembered so that Leave removes the body from that same world,
        // even if Current() has changed since.
        system_ = s;
        s->world().Add(this);
    }
}

void Rigidbody::OnDisable() {
    Leave();
}
void Rigidbody::OnDestroy() {
    Leave();
}

void Rigidbody::Leave() {
    if (system_) system_->world().Remove(this);
    // Clearing the pointer makes Leave repeatable: disable, destroy and the destructor may all
    // call it, and later calls do nothing.
    system_ = nullptr;
}

void Rigidbody::PropertiesChanged() {
    // Before the native body is built there is nothing to update; the new value simply stays in
    // its field.
    if (system_ && native_ && native_->built) system_->world().ApplyBodyProperties(this);
}

void Rigidbody::SetMass(float mass) {
    mass_ = std::max(mass, kMinMass);
    PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    PropertiesChanged();
    // A sleeping body is not integrated, so without the wake it would stay hanging or resting
    // despite the new gravity setting.
    WakeUp();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again returns early, so repeated calls do not make the world rework
    // the body.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (system_) system_->world().BodyStructureChanged(this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    PropertiesChanged();
}

void Rigidbody::SetContinuousCollision(bool continuous) {
    continuous_ = continuous;
    PropertiesChanged();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}

Vector3 Rigidbody::velocity() const {
    return native_ ? FromBt(native_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!native_) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic_) return;
    native_->body->setLinearVelocity(ToBt(v));
    native_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return native_ ? FromBt(native_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    // Clamped ahead of the branch so a pending spin obeys the limit too: with a limit of 7, (0,
    // 10, 0) becomes (0, 7, 0).
    const Vector3 clamped = ClampMagnitude(w, maxAngularVelocity_);
    if (!native_) {
        pendingAngularVelocity_ = clamped;
        return;
    }
    if (isKinematic_) return;
    native_->body->setAngularVelocity(ToBt(clamped));
    native_->body->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Until the shape is built there is no computed centre of mass, so the object's origin stands
    // in for it.
    if (native_ && native_->built) return FromBt(native_->body->getCenterOfMassPosition());
    return transform()->position();
}

void Rigidbody::ApplyLinear(const Vector3& v, ForceMode mode, const Vector3* at) {
    if (!native_ || isKinematic_) return;
    btRigidBody& rb = *native_->body;
    // Bullet wants the point as an offset from the centre of mass. A zero offset pushes through
    // the centre and adds no spin.
    const btVector3 rel = at ? ToBt(*at) - rb.getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(ToBt(v), rel);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying by it first cancels out: 10 on a mass of 2 is
            // applied as 20 and still accelerates the body by 10.
            rb.applyForce(ToBt(v * mass_), rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(ToBt(v), rel);
            break;
        case ForceMode::VelocityChange:
            // A push at a point has to turn the body as well, so it goes in as a mass-scaled
            // impulse. Without a point the velocity is changed directly, and the linear factor
            // keeps locked axes still.
            if (at)
                rb.applyImpulse(ToBt(v * mass_), rel);
            else
                rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(v) * rb.getLinearFactor());
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    ApplyLinear(force, mode, nullptr);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    ApplyLinear(force, mode, &worldPoint);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    btRigidBody& rb = *native_->body;
    const btVector3 t = ToBt(torque);
    // The modes that ignore mass ignore the inertia too: they set angular
    // acceleration or velocity directly.
    auto inertiaTimes = [&rb](const btVector3& w) {
        const btMatrix3x3& inv = rb.getInvInertiaTensorWorld();
        // Bullet stores the inverse inertia, which is inverted back here. A zero determinant means
        // some axis cannot be turned and the matrix has no inverse, so no torque results.
        return inv.determinant() != 0 ? inv.inverse() * w : btVector3(0, 0, 0);
    };
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            rb.applyTorque(inertiaTimes(t));
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    const Vector3 com = worldCenterOfMass();
    const float d = Distance(com, position);
    float share = 1.0f;
    if (radius > 0.0f) {
        if (d > radius) return;
        // With force 100 and radius 10, a body 4 units away gets a share of 0.6, a push of 60. At
        // exactly the radius the share is 0.
        share = 1.0f - d / radius;
    }
    // Only the direction uses the lowered centre; the distance above does not. For a body at (2,
    // 0, 0), a blast at the origin and a modifier of 2, the difference is (2, 2, 0), a push at 45
    // degrees upwards.
    Vector3 dir = Normalized(com - (position - Vec3::up * upwardsModifier));
    // A body centred exactly on the lowered centre has no direction away from it, so it is thrown
    // straight up.
    if (glm::length(dir) == 0.0f) dir = Vec3::up;
    AddForce(dir * (force * share), mode);
}

bool Rigidbody::IsSleeping() const {
    return native_ && native_->inWorld && native_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!native_ || isKinematic_) return;
    // Motion is cleared first, or the body would carry on with its old velocity when woken. The
    // state is forced because Bullet's plain setter leaves some activation states unchanged.
    native_->body->setLinearVelocity(btVector3(0, 0, 0));
    native_->body->setAngularVelocity(btVector3(0, 0, 0));
    native_->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (native_ && !isKinematic_) native_->body->activate(true);
}

void Rigidbody::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("mass", mass_)("drag", drag_)("angularDrag", angularDrag_)("useGravity", useGravity_)(
        "isKinematic", isKinematic_)("freezeRotation", freezeRotation_)(
        "continuousCollision", continuous_)("maxAngularVelocity", maxAngularVelocity_);
}

}  // namespace engine
