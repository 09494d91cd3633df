/*
 * Keeps one tip panel in sTips, created on demand, and drives its life up to its removal.
 * PopupTips finds or instantiates it and calls Show, which sets the text and schedules
 * OpenAnimator; that plays "outtips", and the callback registered in Start under "DestroyTips"
 * removes the object. A panel without an animator is removed as soon as the wait ends.
 */
#include "src/app/popup_tips_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "src/platform/orlo_utils.h"
#include "src/ui/ugui_animation_event.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(PopupTipsPanel)

void PopupTipsPanel::PopupTips(const std::string& txt) {
    PopupTips(txt, engine::Color::White());
}

void PopupTipsPanel::PopupTips(const std::string& txt, const engine::Color& color) {
    if (!sTips) {
        engine::GameObject* top = engine::GameObject::Find("UICanva/Canvas_Top");
        engine::GameObject* go = OrloUtils::InstantiateDump("UI/Prefabs/PopupTipsPanel",
                                                            top ? top->transform() : nullptr);
        if (!go) return;
        auto* tips = go->GetComponent<PopupTipsPanel>();
        if (!tips) tips = go->AddComponent<PopupTipsPanel>();
        sTips = tips;
    }
    sTips->Show(txt, color);
}

void PopupTipsPanel::Show(const std::string& txt, const engine::Color& color) {
    // Takes the animator off "outtips" if a fade had begun, or the new text would vanish with it.
    if (engine::Animator* a = mAnimator.Get()) a->Play("NoState", 0.0f);
    // The panel's address is the tween id, so this cancels the earlier wait. With a second tip 0.6
    // s after the first, the fade starts at 1.6 s; left running, the old wait would start it at
    // 1.0 s.
    engine::tweens::Kill(engine::TweenId(this));
    engine::Ref<PopupTipsPanel> self(this);
    engine::tweens::DelayedCall(1.0f,
                                [self] {
                                    if (auto* t = self.Get()) t->OpenAnimator();
                                })
        .SetId(engine::TweenId(this))
        .SetTarget(this);
    if (engine::Transform* child = transform()->Find("Text"))
        if (auto* text = child->gameObject()->GetComponent<engine::Text>()) {
            text->color = color;
            text->text = txt;
        }
}

void PopupTipsPanel::OpenAnimator() {
    if (engine::Animator* a = mAnimator.Get())
        a->Play("outtips", 0.0f);
    else
        DestroyTips();  // no fade to wait for
}

void PopupTipsPanel::DestroyTips() {
    // Let go first, so a tip requested from now on makes a new panel instead of reusing this one.
    sTips.Reset();
    sHeadShot.Reset();
    engine::Destroy(gameObject());
}

void PopupTipsPanel::Awake() {
    if (!mAnimator) mAnimator.Reset(GetComponent<engine::Animator>());
}

void PopupTipsPanel::Start() {
    auto* ev = GetComponent<UGUIAnimationEvent>();
    if (!ev) ev = gameObject()->AddComponent<UGUIAnimationEvent>();
    engine::Ref<PopupTipsPanel> self(this);
    ev->SetCallBackEvent("DestroyTips", [self] {
        if (auto* t = self.Get()) t->DestroyTips();
    });
    ev->SetCallBackEvent("PopupNextTop", [self] {
        if (auto* t = self.Get()) t->PopupNextTop();
    });
}

void PopupTipsPanel::OnDestroy() {
    // A newer panel may already be registered, and its reference must survive the old one's
    // destruction.
    if (sTips.Get() == this) sTips.Reset();
}

void PopupTipsPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("mAnimator", mAnimator);
}

}  // namespace game
