/*
 * Keeps a joint in the physics world while its component is enabled and rebuilds it when a setting
 * changes. Disabling, destroying and destruction all go through one removal that clears the stored
 * system pointer, so repeating it does nothing.
 */
#include "engine/physics/joint.h"

#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Joint)

Joint::Joint() = default;
Joint::~Joint() {
    Leave();
}

void Joint::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) {
        system_ = s;
        s->world().Add(this);
    }
}

void Joint::OnDisable() {
    Leave();
}
void Joint::OnDestroy() {
    Leave();
}

void Joint::Leave() {
    if (system_) system_->world().Remove(this);
    system_ = nullptr;
}

void Joint::Changed() {
    // The flag is cleared even while the joint is out of the world, so a changed setting also
    // discards frames captured earlier. A registered joint is then removed and added again to take
    // the new values.
    framesCaptured_ = false;
    if (!system_) return;
    PhysicsSystem* s = system_;
    s->world().Remove(this);
    s->world().Add(this);
}

bool Joint::connected() const {
    return native_ && native_->constraint;
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_.Reset(body);
    Changed();
}

void Joint::SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    Changed();
}

void Joint::SetAxis(const Vector3& axis) {
    axis_ = axis;
    Changed();
}

void Joint::SetSwingLimit(float degrees) {
    swingLimit_ = degrees;
    Changed();
}

void Joint::SetTwistLimit(float degrees) {
    twistLimit_ = degrees;
    Changed();
}

void Joint::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("connectedBody", connectedBody_)("anchor", anchor_)("axis", axis_)("swingLimit", swingLimit_)(
        "twistLimit", twistLimit_);
}

}  // namespace engine
