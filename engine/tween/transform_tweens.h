#pragma once
// Tween shortcuts for transforms. Each one has the transform as its target (it stops
// once the transform is destroyed) and reads the start value when it starts. Positions
// in world units, angles in degrees (Euler: x pitch, y yaw, z roll); rotations take the
// shortest way. A single-axis tween leaves the other axes free for other tweens.
#include "engine/core/math.h"
#include "engine/tween/tweens.h"

namespace engine {
class Transform;
}

namespace engine::tweens {

Tween Move(Transform* t, const Vector3& to, float duration);
Tween MoveX(Transform* t, float to, float duration);
Tween MoveY(Transform* t, float to, float duration);
Tween MoveZ(Transform* t, float to, float duration);
Tween LocalMove(Transform* t, const Vector3& to, float duration);
Tween LocalMoveX(Transform* t, float to, float duration);
Tween LocalMoveY(Transform* t, float to, float duration);
Tween LocalMoveZ(Transform* t, float to, float duration);
Tween Rotate(Transform* t, const Vector3& toEulerDegrees, float duration);
Tween Rotate(Transform* t, const Quaternion& to, float duration);
Tween LocalRotate(Transform* t, const Vector3& toEulerDegrees, float duration);
Tween LocalRotate(Transform* t, const Quaternion& to, float duration);
Tween Scale(Transform* t, const Vector3& to, float duration);
Tween Scale(Transform* t, float uniform, float duration);

}  // namespace engine::tweens
