/*
 * Puts the light on the current render system's list while it is enabled, and reads its direction
 * from the transform, so turning the object turns the light.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Light);

Vector3 Light::direction() const {
    return transform()->forward();
}

void Light::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("color", color)("intensity", intensity)("shadows", shadows)("shadowStrength", shadowStrength)(
        "shadowDistance", shadowDistance)("shadowBias", shadowBias);
}

// Without a current render system the light joins no list.
void Light::OnEnable() {
    if (auto* rs = RenderSystem::Current()) rs->AddLight(this);
}

void Light::OnDisable() {
    if (auto* rs = RenderSystem::Current()) rs->RemoveLight(this);
}

}  // namespace engine
