/*
 * Solves a two-bone limb from triangle geometry: bend mid until the root-tip distance fits, swing
 * root so the tip lands on the target, roll towards the hint, then set the tip's rotation. While
 * enabled, the constraint is listed with ConstraintSystem, which calls Apply. The animated and
 * written local rotations are kept between calls, so a solve does not take its own output for
 * animation.
 */
#include "engine/anim/two_bone_ik_constraint.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/constraint_system.h"
#include "engine/core/log.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(TwoBoneIKConstraint);

namespace {

// Compared with squared lengths, so it stands for a length of 1e-4.
constexpr float kSqrEpsilon = 1e-8f;

// The angle opposite side `a` in a triangle with sides a, b, c (radians).
float TriangleAngle(float a, float b, float c) {
    // A zero-length bone would divide by zero below. The clamp covers targets out of reach: with a
    // = 3 and b = c = 1 the cosine comes to -3.5, is held at -1, and the limb goes straight.
    if (b <= 0.0f || c <= 0.0f) return 0.0f;
    return std::acos(std::clamp((b * b + c * c - a * a) / (2.0f * b * c), -1.0f, 1.0f));
}

Quaternion Weighted(const Quaternion& q, float w) {
    return Slerp(Quaternion(1, 0, 0, 0), q, w);
}

}  // namespace

void TwoBoneIKConstraint::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("root", root)("mid", mid)("tip", tip)("target", target)("hint", hint)("weight", weight)(
        "targetRotationWeight", targetRotationWeight)("hintWeight", hintWeight);
}

void TwoBoneIKConstraint::OnEnable() {
    // Rotations written before a disable say nothing about the bones now, so the first solve takes
    // them as they stand.
    haveWritten_ = false;
    if (auto* s = ConstraintSystem::Current()) s->Add(this);
}

void TwoBoneIKConstraint::OnDisable() {
    if (auto* s = ConstraintSystem::Current()) s->Remove(this);
}

Transform* TwoBoneIKConstraint::targetTransform() const {
    return target ? target.Get() : transform();
}

void TwoBoneIKConstraint::Apply() {
    Transform* bones[3] = {root.Get(), mid.Get(), tip.Get()};
    if (!bones[0] || !bones[1] || !bones[2]) {
        if (!warned_) {
            warned_ = true;
            Log::Warning(
                "arm constraint on \"{}\" lacks its root, mid or tip bone; it does nothing",
                gameObject()->name());
        }
        return;
    }
    const float w = Mathf::Clamp01(weight);
    for (int i = 0; i < 3; ++i) {
        // Without this restore, a weight of 0.5 on an unanimated bone would creep to 0.5, 0.75,
        // 0.875 of the way on successive frames.
        if (haveWritten_ && bones[i]->localRotation() == written_[i])
            bones[i]->SetLocalRotation(animated_[i]);  // nothing animated it since our last write
        animated_[i] = bones[i]->localRotation();
    }
    haveWritten_ = false;
    if (w <= 0.0f) return;
    Transform* goal = targetTransform();
    Transform *a = bones[0], *b = bones[1], *c = bones[2];

    const Vector3 aPos = a->position();
    Vector3 bPos = b->position(), cPos = c->position();
    const Vector3 tPos = goal->position();
    // Read before any bone turns, since turning root or mid carries the tip along.
    const Quaternion tRot =
        Slerp(c->rotation(), goal->rotation(), Mathf::Clamp01(targetRotationWeight));
    Transform* h = hint.Get();
    const bool hasHint = h && hintWeight > 0.0f;

    Vector3 ab = bPos - aPos, bc = cPos - bPos, ac = cPos - aPos;
    const Vector3 at = tPos - aPos;
    const float abLen = glm::length(ab), bcLen = glm::length(bc);
    const float oldAngle = TriangleAngle(glm::length(ac), abLen, bcLen);
    const float newAngle = TriangleAngle(glm::length(at), abLen, bcLen);

    // Bend about the plane the arm already lies in; when straight, the hint's or the target's.
    Vector3 axis = glm::cross(ab, bc);
    if (glm::dot(axis, axis) < kSqrEpsilon) {
        axis = hasHint ? glm::cross(h->position() - aPos, bc) : Vector3(0.0f);
        if (glm::dot(axis, axis) < kSqrEpsilon) axis = glm::cross(at, bc);
        if (glm::dot(axis, axis) < kSqrEpsilon) axis = Vec3::up;
    }
    axis = glm::normalize(axis);
    // A positive turn about this axis bends the joint further, so opening it from 90 to 120
    // degrees turns by -30. The quaternion takes half of that.
    const float half = 0.5f * (oldAngle - newAngle);
    const Quaternion bend(std::cos(half), axis.x * std::sin(half), axis.y * std::sin(half),
                          axis.z * std::sin(half));
    b->SetRotation(bend * b->rotation());

    // The tip moved with mid, so its position is read again. Within reach, its distance from root
    // now equals the target's, and one swing of root finishes the job.
    cPos = c->position();
    ac = cPos - aPos;
    a->SetRotation(FromToRotation(ac, at) * a->rotation());

    if (hasHint) {
        const float acSqr = glm::dot(ac, ac);
        if (acSqr > 0.0f) {
            bPos = b->position();
            cPos = c->position();
            ab = bPos - aPos;
            ac = cPos - aPos;
            const Vector3 acNorm = glm::normalize(ac);
            const Vector3 ah = h->position() - aPos;
            // Only the parts perpendicular to the root-tip line count, so the hint rolls the limb
            // about that line instead of pulling the tip off the target.
            const Vector3 abProj = ab - acNorm * glm::dot(ab, acNorm);
            const Vector3 ahProj = ah - acNorm * glm::dot(ah, acNorm);
            const float reach = abLen + bcLen;
            // A mid joint within about 3% of the reach from that line (the square root of 0.001)
            // gives no dependable direction to roll from.
            if (glm::dot(abProj, abProj) > reach * reach * 0.001f &&
                glm::dot(ahProj, ahProj) > 0.0f)
                a->SetRotation(
                    Weighted(FromToRotation(abProj, ahProj), Mathf::Clamp01(hintWeight)) *
                    a->rotation());
        }
    }
    c->SetRotation(tRot);

    // Blend the solved local rotations with the animated ones.
    for (int i = 0; i < 3; ++i) {
        if (w < 1.0f) bones[i]->SetLocalRotation(Slerp(animated_[i], bones[i]->localRotation(), w));
        // Read back from the bone, so the equality test in the next call compares against what the
        // bone really holds.
        written_[i] = bones[i]->localRotation();
    }
    haveWritten_ = true;
}

}  // namespace engine
