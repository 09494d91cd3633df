/*
 * Turns pointer events into a press state, mTouched, and matches the look to it by tweening a
 * canvas group's alpha. Down and drag lead to Press or ReleaseLook, and up clicks only while
 * mTouched is still set. Without a canvas group, found or added in Start, the fades do nothing.
 */
#include "src/ui/custom_button.h"

#include "engine/core/game_object.h"
#include "src/ui/ui_feedback.h"
#include "src/ui/ui_tween.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CustomButton)

void CustomButton::Start() {
    if (!mCanvasGroup) {
        auto* g = GetComponent<engine::CanvasGroup>();
        mCanvasGroup.Reset(g ? g : gameObject()->AddComponent<engine::CanvasGroup>());
    }
}

// Starts from the current alpha, so reversing a half-done fade does not jump: released at 0.6, the
// way back to 1 passes 0.8 at f = 0.5. The running fade is killed first, or both would write
// alpha.
void CustomButton::FadeTo(float alpha) {
    engine::Ref<engine::CanvasGroup> g = mCanvasGroup;
    if (!g) return;
    UITweens::Kill(g.Get());
    const float from = g->alpha;
    UITweens::Start({g.Get(),
                     0.1f,
                     0.0f,
                     Ease::Linear,
                     true,
                     [g, from, alpha](float f) {
                         if (auto* x = g.Get()) x->alpha = from + (alpha - from) * f;
                     },
                     {},
                     engine::Ref<engine::Object>(g.Get())});
}

void CustomButton::Press() {
    // OnDrag calls this repeatedly while over the button; the guard keeps the fade and vibration
    // from restarting.
    if (mTouched) return;
    FadeTo(0.3f);
    UIFeedback::Taptic(TapticImpactType::Light);
    mTouched = true;
}

void CustomButton::ReleaseLook() {
    FadeTo(1.0f);
    mTouched = false;
}

void CustomButton::OnPointerDown(engine::PointerEventData&) {
    Press();
}

void CustomButton::OnDrag(engine::PointerEventData& e) {
    engine::GameObject* over = e.currentObject();
    if (over && over->transform()->IsChildOf(transform()))
        Press();
    else if (mTouched)
        ReleaseLook();
}

void CustomButton::OnPointerUp(engine::PointerEventData&) {
    if (!mTouched) return;
    onClick();
    if (NeedClickUpSound) UIFeedback::Sound("1001");
    UIFeedback::Taptic(TapticImpactType::Medium);
    ReleaseLook();
}

void CustomButton::OnEnable() {
    if (mTouched) ReleaseLook();
}

void CustomButton::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("NeedClickUpSound", NeedClickUpSound)("mCanvasGroup", mCanvasGroup);
}

}  // namespace game
