/*
 * Keeps the canvas painter registered with the render system: both frame hooks retry Attach until
 * a render system exists, and shutdown removes the painter again.
 */
#include "engine/uidraw/uidraw_system.h"

#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(UiDrawSystem, 850);

void UiDrawSystem::Attach() {
    if (attached_) return;
    if (auto* rs = RenderSystem::Current()) {
        rs->AddUiLayer(&painter_);
        attached_ = true;
    }
}

void UiDrawSystem::OnShutdown() {
    if (!attached_) return;
    if (auto* rs = RenderSystem::Current()) rs->RemoveUiLayer(&painter_);
    attached_ = false;
}

}  // namespace engine
