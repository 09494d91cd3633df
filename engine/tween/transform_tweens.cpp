/*
 * Builds tweens that drive one property of a transform through a getter and a setter. Each call
 * checks the transform, then hands To the target, both lambdas, the end value and the duration;
 * the Euler, uniform and single-axis forms route to shared code. The lambdas hold the raw pointer,
 * so they depend on the tween stopping when its target is destroyed.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine::tweens {
namespace {

// On a null or destroyed transform it logs and returns false, and callers then return an empty
// Tween.
bool Usable(Transform* t, const char* what) {
    if (t && !t->IsDestroyed()) return true;
    Log::Warning("tween: {} needs a live transform; nothing starts", what);
    return false;
}

template <int Axis>
Tween MoveAxis(Transform* t, float to, float duration, bool local) {
    if (!Usable(t, local ? "LocalMove" : "Move")) return {};
    if (local)
        return To(
            t, [t] { return t->localPosition()[Axis]; },
            [t](float v) {
                // The position is read afresh for each write and only one component replaced. At
                // (1, 2, 3) an x value of 5 writes (5, 2, 3), so changes others made to y and z
                // survive.
                Vector3 p = t->localPosition();
                p[Axis] = v;
                t->SetLocalPosition(p);
            },
            to, duration);
    return To(
        t, [t] { return t->position()[Axis]; },
        [t](float v) {
            Vector3 p = t->position();
            p[Axis] = v;
            t->SetPosition(p);
        },
        to, duration);
}

}  // namespace

// Writes all three components, so a MoveX on the same transform at the same time would compete
// with it for x.
Tween Move(Transform* t, const Vector3& to, float duration) {
    if (!Usable(t, "Move")) return {};
    return To(
        t, [t] { return t->position(); }, [t](const Vector3& p) { t->SetPosition(p); }, to,
        duration);
}
Tween MoveX(Transform* t, float to, float duration) {
    return MoveAxis<0>(t, to, duration, false);
}
Tween MoveY(Transform* t, float to, float duration) {
    return MoveAxis<1>(t, to, duration, false);
}
Tween MoveZ(Transform* t, float to, float duration) {
    return MoveAxis<2>(t, to, duration, false);
}

// Values are relative to the parent, so the object follows a parent that moves meanwhile, whereas
// Move keeps writing world positions.
Tween LocalMove(Transform* t, const Vector3& to, float duration) {
    if (!Usable(t, "LocalMove")) return {};
    return To(
        t, [t] { return t->localPosition(); }, [t](const Vector3& p) { t->SetLocalPosition(p); },
        to, duration);
}
Tween LocalMoveX(Transform* t, float to, float duration) {
    return MoveAxis<0>(t, to, duration, true);
}
Tween LocalMoveY(Transform* t, float to, float duration) {
    return MoveAxis<1>(t, to, duration, true);
}
Tween LocalMoveZ(Transform* t, float to, float duration) {
    return MoveAxis<2>(t, to, duration, true);
}

Tween Rotate(Transform* t, const Quaternion& to, float duration) {
    if (!Usable(t, "Rotate")) return {};
    return To(
        t, [t] { return t->rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); }, to,
        duration);
}
// The angles become an orientation before the tween exists, so whole turns are lost: a yaw of 360
// ends where 0 does, and going from 0 to 270 turns 90 degrees backwards.
Tween Rotate(Transform* t, const Vector3& toEulerDegrees, float duration) {
    return Rotate(t, QuatFromEuler(toEulerDegrees), duration);
}

Tween LocalRotate(Transform* t, const Quaternion& to, float duration) {
    if (!Usable(t, "LocalRotate")) return {};
    return To(
        t, [t] { return t->localRotation(); }, [t](const Quaternion& q) { t->SetLocalRotation(q); },
        to, duration);
}
// The angles lose whole turns here as well; the liveness check is left to the quaternion overload.
Tween LocalRotate(Transform* t, const Vector3& toEulerDegrees, float duration) {
    return LocalRotate(t, QuatFromEuler(toEulerDegrees), duration);
}

Tween Scale(Transform* t, const Vector3& to, float duration) {
    if (!Usable(t, "Scale")) return {};
    return To(
        t, [t] { return t->localScale(); }, [t](const Vector3& s) { t->SetLocalScale(s); }, to,
        duration);
}
// One factor for all axes: a scale of (1, 2, 1) tweened to 2 ends at (2, 2, 2).
Tween Scale(Transform* t, float uniform, float duration) {
    return Scale(t, Vector3(uniform), duration);
}

}  // namespace engine::tweens
