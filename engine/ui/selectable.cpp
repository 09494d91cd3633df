/*
 * Tracks whether the pointer is down and inside, and turns that together with interactability into
 * one state whose colour is written to the target graphic. The pointer handlers change the flags
 * and then call ApplyTint, which works out the state afresh. Update repeats this, so with tinting
 * on, a tint set elsewhere is overwritten.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Selectable)

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    ApplyTint();
}

Selectable::State Selectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    // A press needs the pointer inside as well: dragging out shows Normal, and coming back while
    // still held shows Pressed again.
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g || !tintColors) return;
    switch (state()) {
        case State::Normal:
            g->tint = normalColor;
            break;
        case State::Highlighted:
            g->tint = highlightedColor;
            break;
        case State::Pressed:
            g->tint = pressedColor;
            break;
        case State::Disabled:
            g->tint = disabledColor;
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared even when not interactable, so a control disabled during a press is not left
    // pressed.
    pointerDown_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    // Drops the flags so that enabling again does not start from an old hover or press.
    pointerDown_ = pointerInside_ = false;
    ApplyTint();
}

// Canvas groups above can change interactability at any time.
void Selectable::Update() {
    ApplyTint();
}

void Selectable::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("interactable", interactable)("targetGraphic", targetGraphic)("tintColors", tintColors)(
        "normalColor", normalColor)("highlightedColor", highlightedColor)(
        "pressedColor", pressedColor)("disabledColor", disabledColor);
}

}  // namespace engine
