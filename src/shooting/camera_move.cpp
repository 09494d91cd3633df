/*
 * Keeps a camera at a set height, distance and angle from a target and turned towards it. Start
 * places it once through Reach, then Update moves it each frame. Both share mLastTargetPos, the
 * point looked at, which trails the real one while smoothing is on.
 */
#include "src/shooting/camera_move.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CameraMove)

using engine::Vector3;

Vector3 CameraMove::FollowedPoint() const {
    return Target->TransformPoint(TargetOffset);
}

void CameraMove::Reach() {
    if (!Target) return;
    const Vector3 t = FollowedPoint();
    // The first placement puts the offset along x, the follow along z: with smoothing the
    // camera swings from one to the other when it starts.
    const Vector3 p = t + Vector3(0, Height, 0) +
                      engine::AngleAxis(Angle, engine::Vec3::up) * Vector3(Distance, 0, 0);
    transform()->SetPosition(p);
    transform()->LookAt(t, engine::Vec3::up);
    mLastTargetPos = t;
}

void CameraMove::Start() {
    Reach();
}

void CameraMove::Update() {
    if (!Target) return;
    const Vector3 t = FollowedPoint();
    // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow: with limits 5 and 3 the height is 5. Height itself stays as set, while Distance is
    // overwritten.
    _heigth = std::clamp(Height, MinHeight, std::max(MinHeight, MaxHeight));
    Distance = std::clamp(Distance, MinDistance, std::max(MinDistance, MaxDistance));
    const Vector3 goal = t + Vector3(0, _heigth, 0) +
                         engine::AngleAxis(Angle, engine::Vec3::up) * Vector3(0, 0, Distance);
    if (OpenSmooth) {
        // The share of the remaining gap closed this frame: 0.02 s at factor 1 closes 2%. The cap
        // at 1 stops a long frame from overshooting.
        const float k = std::clamp(engine::Time::deltaTime() * SmoothFactor, 0.0f, 1.0f);
        transform()->SetPosition(glm::mix(transform()->position(), goal, k));
        mLastTargetPos = glm::mix(mLastTargetPos, t, k);
    } else {
        transform()->SetPosition(goal);
        mLastTargetPos = t;
    }
    transform()->LookAt(mLastTargetPos, engine::Vec3::up);
}

void CameraMove::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("GameCamera", GameCamera)("Target", Target)("TargetOffset", TargetOffset)("Height", Height)(
        "MinHeight", MinHeight)("MaxHeight", MaxHeight)("Distance", Distance)(
        "MinDistance", MinDistance)("MaxDistance", MaxDistance)("Angle", Angle)(
        "BoundaryLayer", BoundaryLayer)("OpenSmooth", OpenSmooth)("SmoothFactor", SmoothFactor);
}

}  // namespace game
