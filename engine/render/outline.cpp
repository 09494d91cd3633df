/*
 * Hands an Outline to the current RenderSystem while it is enabled and withdraws it on disable,
 * doing nothing when no system exists.
 */
#include "engine/render/outline.h"

#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Outline);

void Outline::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("width", width)("color", color);
}

void Outline::OnEnable() {
    if (auto* rs = RenderSystem::Current()) rs->AddOutline(this);
}

void Outline::OnDisable() {
    if (auto* rs = RenderSystem::Current()) rs->RemoveOutline(this);
}

}  // namespace engine
