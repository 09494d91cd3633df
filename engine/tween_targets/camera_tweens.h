#pragma once
// Tween shortcut for a camera's vertical field of view (degrees, usually 30 - 70).
#include "engine/tween/tweens.h"

namespace engine {
class Camera;
}

namespace engine::tweens {

Tween FieldOfView(Camera* camera, float degrees, float duration);

}  // namespace engine::tweens
