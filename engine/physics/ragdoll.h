#pragma once
// A ragdoll: the bodies of a character's bones (its parts), held kinematic while the
// animation moves them and released to fall as one body, held together by joints.
// Parts are the Rigidbody components on this object and below it (only those on
// `partLayer` when it is 0..31). With `autoJoints`, a part without a Joint of its
// own is joined to the nearest part above it, at the part's origin. A released body
// whose parts have all crept slower than `restSpeed` for `restSeconds` is put to sleep
// (0 seconds: never); a push or a touch wakes it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class Ragdoll final : public Behaviour {
    RAILSHOT_COMPONENT(Ragdoll, Behaviour)
  public:
    // Gathers the parts again (and adds missing joints).
    void Collect();
    const std::vector<Ref<Rigidbody>>& parts() const { return parts_; }

    bool released() const { return released_; }
    // Kinematic: the parts follow their transforms.
    void Hold();
    // Dynamic: the parts fall, joined.
    void Release();

    // The same push on every part.
    void AddVelocityChange(const Vector3& deltaV);
    void AddExplosionForce(float force, const Vector3& position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    int partLayer() const { return partLayer_; }
    void SetPartLayer(int layer) { partLayer_ = layer; }

    void Visit(FieldVisitor& v) override;

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    int partLayer_ = -1;
    bool autoJoints_ = true;
    bool startReleased_ = false;
    float swingLimit_ = 40.0f;
    float twistLimit_ = 20.0f;
    float restSpeed_ = 0.3f;
    float restSeconds_ = 1.5f;
    float rested_ = 0.0f;
    bool released_ = false;
    std::vector<Ref<Rigidbody>> parts_;
};

}  // namespace engine
