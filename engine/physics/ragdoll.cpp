#include "engine/physics/ragdoll.h"

#include "engine/core/time.h"
#include "engine/physics/joint.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Ragdoll)

void Ragdoll::Awake() {
    Collect();
    if (startReleased_)
        Release();
    else
        Hold();
}

void Ragdoll::Collect() {
    parts_.clear();
    // Parts below may not be active yet while this object wakes.
    for (Rigidbody* b : gameObject()->GetComponentsInChildren<Rigidbody>(true))
        if (partLayer_ < 0 || b->gameObject()->layer() == partLayer_) parts_.emplace_back(b);
    if (!autoJoints_) return;
    for (auto& r : parts_) {
        Rigidbody* part = r.Get();
        if (!part || part->GetComponent<Joint>()) continue;
        Rigidbody* above = nullptr;
        for (Transform* t = part->transform()->parent(); t && !above; t = t->parent()) {
            for (auto& other : parts_)
                if (other.Get() && other->transform() == t) above = other.Get();
            if (t == transform()) break;
        }
        if (!above) continue;
        auto* joint = part->gameObject()->AddComponent<Joint>();
        // Twist about the bone from the part above down to this one.
        const Vector3 bone = part->transform()->position() - above->transform()->position();
        const Vector3 axis = part->transform()->InverseTransformDirection(bone);
        joint->SetAxis(glm::length(axis) > 1e-5f ? Normalized(axis) : Vec3::up);
        joint->SetSwingLimit(swingLimit_);
        joint->SetTwistLimit(twistLimit_);
        joint->SetConnectedBody(above);
    }
}

// The solver keeps the light parts of a jointed body twitching where it lies, far above
// any sleeping threshold, so a landed body would be simulated for as long as it lasts.
// Only its creep counts: a twitch turns a part in place.
void Ragdoll::FixedUpdate() {
    if (!released_ || restSeconds_ <= 0.0f) return;
    bool asleep = true, still = true;
    for (auto& r : parts_)
        if (Rigidbody* b = r.Get(); b && !b->IsSleeping()) {
            asleep = false;
            if (glm::length(b->velocity()) > restSpeed_) still = false;
        }
    rested_ = asleep || !still ? 0.0f : rested_ + Time::fixedDeltaTime();
    if (rested_ < restSeconds_) return;
    rested_ = 0.0f;
    for (auto& r : parts_)
        if (Rigidbody* b = r.Get()) b->Sleep();
}

void Ragdoll::Hold() {
    released_ = false;
    for (auto& r : parts_)
        if (Rigidbody* b = r.Get()) b->SetIsKinematic(true);
}

void Ragdoll::Release() {
    released_ = true;
    rested_ = 0.0f;
    for (auto& r : parts_)
        if (Rigidbody* b = r.Get()) {
            b->SetIsKinematic(false);
            b->WakeUp();
        }
}

void Ragdoll::AddVelocityChange(const Vector3& deltaV) {
    for (auto& r : parts_)
        if (Rigidbody* b = r.Get()) b->AddForce(deltaV, ForceMode::VelocityChange);
}

void Ragdoll::AddExplosionForce(float force, const Vector3& position, float radius,
                                float upwardsModifier, ForceMode mode) {
    for (auto& r : parts_)
        if (Rigidbody* b = r.Get())
            b->AddExplosionForce(force, position, radius, upwardsModifier, mode);
}

void Ragdoll::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("partLayer", partLayer_)("autoJoints", autoJoints_)("startReleased", startReleased_)(
        "swingLimit", swingLimit_)("twistLimit", twistLimit_)("restSpeed", restSpeed_)(
        "restSeconds", restSeconds_);
}

}  // namespace engine
