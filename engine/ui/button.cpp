/*
 * Sends pointer clicks and direct Press calls through one check before onClick runs.
 */
#include "engine/ui/button.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Button)

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick();
}

}  // namespace engine
