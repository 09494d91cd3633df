#pragma once
// Two-bone arm constraint: turns root (upper arm) and mid (forearm) so the tip
// (hand) reaches the target, bending towards the hint, and gives the tip the
// target's rotation. `weight` blends the animated pose (0) and the solved pose (1).
// Applied every frame after the animators (order 310).
//
// Prefab fields: "root", "mid", "tip", "target" (none: this constraint's own
// object), "hint" (optional), "weight" (0..1, 1), "targetRotationWeight" (0..1, 1),
// "hintWeight" (0..1, 1).
#include "engine/core/game_object.h"

namespace engine {

class TwoBoneIKConstraint : public Behaviour {
    RAILSHOT_COMPONENT(TwoBoneIKConstraint, Behaviour)
  public:
    Ref<Transform> root;
    Ref<Transform> mid;
    Ref<Transform> tip;
    Ref<Transform> target;
    Ref<Transform> hint;
    float weight = 1.0f;
    float targetRotationWeight = 1.0f;
    float hintWeight = 1.0f;

    // The target in use (the own transform without one).
    Transform* targetTransform() const;
    // Solves and blends once (the constraint system calls it every frame).
    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

  private:
    // What the bones held before the last solve and what it left them with: a bone
    // nothing animated since keeps blending from its animated pose, not from the solve.
    Quaternion animated_[3];
    Quaternion written_[3];
    bool haveWritten_ = false;
    bool warned_ = false;
};

}  // namespace engine
