/*
 * Tweens a camera's fieldOfView through the targeted To(), refusing a null or destroyed camera.
 */
#include "engine/tween_targets/camera_tweens.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace engine::tweens {

Tween FieldOfView(Camera* c, float degrees, float duration) {
    if (!c || c->IsDestroyed()) {
        Log::Warning("tween: FieldOfView needs a live camera; nothing starts");
        return {};
    }
    // The lambdas hold a bare pointer; the target `c` stops the tween once the camera is
    // destroyed.
    return To(
        c, [c] { return c->fieldOfView; }, [c](float f) { c->fieldOfView = f; }, degrees, duration);
}

}  // namespace engine::tweens
