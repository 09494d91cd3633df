/*
 * Gives a panel its ways to appear and disappear: animator clips, vertical slides, fades, a scale
 * pop and a full cut screen. Awake collects the canvas, cut screen, canvas group and animator that
 * the effects below rely on. Opening effects set the start look and call `done` at the end;
 * closing ones run the callback and then destroy the panel's object. Tweens are keyed by
 * GroupId(), or by the game object for the cut screen, and a new effect kills the tween under its
 * key before starting.
 */
#include "src/ui/effect_widget.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "src/ui/panel_manager.h"

namespace game {

using engine::CanvasGroup;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(EffectWidget)

void EffectWidget::Awake() {
    // Both lookups go by object name and may find nothing. Without the canvas CanvasHeight() is 0,
    // so slides cover no distance; without the cut screen its effects only wait out their duration
    // and call back.
    if (GameObject* canvas = GameObject::Find("Canvas")) {
        mCanvasScaler.Reset(canvas->transform());
        if (Transform* cut = canvas->transform()->FindDeep("CutScreen"))
            mCutScreen.Reset(cut->gameObject()->GetComponent<CanvasGroup>());
    }
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    mCanvasGroup.Reset(group);
    transform()->SetLocalPosition({0, 0, 0});
    mAnimator.Reset(GetComponent<engine::Animator>());
    // The event component is added only next to an animator, as the animation methods use it
    // solely to get called back from a clip.
    if (mAnimator) {
        auto* ev = GetComponent<UGUIAnimationEvent>();
        if (!ev) ev = gameObject()->AddComponent<UGUIAnimationEvent>();
        mUGUIAnimationEvent.Reset(ev);
    }
    // The hook runs last, so code in it can already use the references gathered above.
    SuperOnAwake();
}

void EffectWidget::Start() {
    SuperOnStart();
}

float EffectWidget::CanvasHeight() const {
    return mCanvasScaler ? engine::RectTransformUtil::Size(mCanvasScaler.Get()).y : 0.0f;
}

// StartPos is a fraction of the canvas height: with a height of 1000, -0.5 puts the panel at y =
// -500.
void EffectWidget::PlaceToSide(float StartPos) {
    transform()->SetLocalPosition({0, CanvasHeight() * StartPos, 0});
}

void EffectWidget::SetBlocksRaycasts(bool isOpen) {
    if (auto* g = mCanvasGroup.Get()) g->blocksRaycasts = isOpen;
}

// Without an animator nothing plays, the callback is not called and `percent` comes back
// unchanged. With a callback the result is what AddAnimatorEvent returns, which CloseForAnimation
// treats as a length.
float EffectWidget::OpenForAnimationBase(const std::string& clipname, float percent,
                                         ED_Void callback) {
    engine::Animator* animator = mAnimator.Get();
    if (!animator) return percent;
    if (callback && mUGUIAnimationEvent) {
        Ref<UGUIAnimationEvent> ev = mUGUIAnimationEvent;
        percent = ev->AddAnimatorEvent(
            clipname, clipname,
            [ev, callback, clipname] {
                callback();
                // The event removes itself after running, so playing the same clip again does not
                // repeat this callback.
                if (auto* e = ev.Get()) e->RemoveAnimatorEvent(clipname, clipname);
            },
            percent, UGUIAnimationEvent::TimeAdd::Percent);
    }
    animator->SetTrigger(clipname);
    return percent;
}

// Returns the length reported for the closing clip, or 0 when the panel was closed on the spot.
// The callback runs before the object is destroyed in both cases.
float EffectWidget::CloseForAnimation(const std::string& clipname, float percent,
                                      ED_Void callback) {
    engine::Animator* animator = mAnimator.Get();
    float length = 0;
    Ref<UGUIAnimationEvent> ev = mUGUIAnimationEvent;
    if (animator && ev) {
        Ref<GameObject> go(gameObject());
        length = ev->AddAnimatorEvent(
            clipname, clipname,
            [ev, go, callback, clipname] {
                callback();
                if (auto* e = ev.Get()) e->RemoveAnimatorEvent(clipname, clipname);
                // Looked up again through the Ref, because the callback may already have destroyed
                // the object.
                if (GameObject* g = go.Get()) engine::Destroy(g);
            },
            percent, UGUIAnimationEvent::TimeAdd::Percent);
    }
    if (length <= 0) {
        // Nothing would ever end the close: the panel would stay up over the next screen.
        engine::Log::Warning("panel \"{}\" has no \"{}\" animation; it closes at once",
                             gameObject()->name(), clipname);
        if (auto* e = ev.Get()) e->SetCallBackEvent(clipname, {});
        callback();
        DirectDestroy();
        return 0;
    }
    // Reached only with a positive length, which needs an animator, so the pointer is not null
    // here.
    animator->SetTrigger(clipname);
    return length;
}

// Slides in from one canvas height away, above for sign +1 and below for -1. With sign -1 and a
// height of 1000, y is -1000 at f = 0, -750 at f = 0.25 and 0 at the end.
void EffectWidget::MoveIn(float sign, float duration, Ease ease, ED_Void done, float delay) {
    UITweens::Kill(GroupId());
    Transform* t = transform();
    const float h = CanvasHeight();
    // Set before the tween starts, so the panel already waits off its final place during `delay`.
    t->SetLocalPosition({0, sign * h, 0});
    Ref<Transform> rt(t);
    UITweens::Start({GroupId(), duration, delay, ease, false,
                     [rt, sign, h](float f) {
                         if (Transform* x = rt.Get())
                             x->SetLocalPosition({0, sign * h * (1.0f - f), 0});
                     },
                     [done] { done(); }, Ref<engine::Object>(gameObject())});
}

void EffectWidget::FadeInBase(float duration, Ease ease, ED_Void done, float delay) {
    UITweens::Kill(GroupId());
    Ref<CanvasGroup> g = mCanvasGroup;
    // Hidden at once, or the panel would show at its old alpha during `delay`.
    if (g) g->alpha = 0;
    UITweens::Start({GroupId(), duration, delay, ease, true,
                     [g](float f) {
                         if (auto* x = g.Get()) x->alpha = f;
                     },
                     [done] { done(); }, Ref<engine::Object>(gameObject())});
}

// Reveals the panel by fading the cut screen away from above it. The cut screen is switched on
// fully opaque first, so it covers the screen during `delay` too, and it is deactivated before
// `done` runs.
void EffectWidget::BlankCutScreenInBase(float duration, Ease ease, ED_Void done, float delay) {
    UITweens::Kill(gameObject());
    Ref<CanvasGroup> cut = mCutScreen;
    if (cut) {
        cut->gameObject()->SetActive(true);
        cut->alpha = 1;
    }
    UITweens::Start({gameObject(), duration, delay, ease, false,
                     [cut](float f) {
                         if (auto* x = cut.Get()) x->alpha = 1.0f - f;
                     },
                     [cut, done] {
                         if (auto* x = cut.Get()) x->gameObject()->SetActive(false);
                         done();
                     },
                     Ref<engine::Object>(gameObject())});
}

// The lengths are fixed and the passed duration is ignored: scale goes 1.1 to 1.2 in 0.07 s, then
// 1.2 to 1.0 in 0.1 s, so `done` comes 0.17 s after `delay`.
void EffectWidget::PopupBase(float, Ease ease, ED_Void done, float delay) {
    UITweens::Kill(GroupId());
    Ref<Transform> rt(transform());
    rt->SetLocalScale(Vector3(1.1f));
    // Id and owner are taken now because the second step starts from the first one's completion,
    // which then needs nothing from this widget. Sharing the id lets a later Kill(GroupId()) stop
    // either step.
    const void* id = GroupId();
    Ref<engine::Object> owner(gameObject());
    UITweens::Start({id, 0.07f, delay, ease, false,
                     [rt](float f) {
                         if (Transform* x = rt.Get()) x->SetLocalScale(Vector3(1.1f + 0.1f * f));
                     },
                     [rt, id, ease, done, owner] {
                         UITweens::Start({id, 0.1f, 0.0f, ease, false,
                                          [rt](float f) {
                                              if (Transform* x = rt.Get())
                                                  x->SetLocalScale(Vector3(1.2f - 0.2f * f));
                                          },
                                          [done] { done(); }, owner});
                     },
                     owner});
}

// Leaves from wherever the panel is, so cutting off a MoveIn causes no jump: from y = -300 with
// sign +1 and a height of 1000, f = 0.5 gives 350. x and z are kept.
void EffectWidget::MoveOut(float sign, ED_Void callback, float duration, Ease ease, float delay) {
    // Turned off before the tween, so the leaving panel takes no more clicks.
    SetBlocksRaycasts(false);
    UITweens::Kill(GroupId());
    Ref<Transform> rt(transform());
    const Vector3 from = rt->localPosition();
    const float to = sign * CanvasHeight();
    Ref<GameObject> go(gameObject());
    UITweens::Start({GroupId(), duration, delay, ease, false,
                     [rt, from, to](float f) {
                         if (Transform* x = rt.Get())
                             x->SetLocalPosition({from.x, from.y + (to - from.y) * f, from.z});
                     },
                     [callback, go] {
                         callback();
                         if (GameObject* g = go.Get()) engine::Destroy(g);
                     },
                     Ref<engine::Object>(gameObject())});
}

void EffectWidget::MoveOutToUpAndDestroy(ED_Void callback, float duration, Ease ease, float delay) {
    MoveOut(+1, std::move(callback), duration, ease, delay);
}

void EffectWidget::MoveOutToDownAndDestroy(ED_Void callback, float duration, Ease ease,
                                           float delay) {
    MoveOut(-1, std::move(callback), duration, ease, delay);
}

void EffectWidget::FadeOutAndDestroy(ED_Void callback, float duration, Ease ease) {
    SetBlocksRaycasts(false);
    UITweens::Kill(GroupId());
    Ref<CanvasGroup> g = mCanvasGroup;
    // The fade runs from 1 whatever the alpha was, since the step below computes 1 - f and not a
    // blend from the current value.
    if (g) g->alpha = 1;
    Ref<GameObject> go(gameObject());
    UITweens::Start({GroupId(), duration, 0.0f, ease, false,
                     [g](float f) {
                         if (auto* x = g.Get()) x->alpha = 1.0f - f;
                     },
                     [callback, go] {
                         callback();
                         if (GameObject* o = go.Get()) engine::Destroy(o);
                     },
                     Ref<engine::Object>(gameObject())});
}

void EffectWidget::BlankCutScreenDestroy(ED_Void callback, float duration, Ease ease, float delay) {
    SetBlocksRaycasts(false);
    UITweens::Kill(gameObject());
    Ref<CanvasGroup> cut = mCutScreen;
    if (cut) {
        // Made transparent before it is activated, so an opaque cut screen does not flash up. It
        // stays active and opaque after the panel is gone; BlankCutScreenInBase is what fades it
        // away and deactivates it.
        cut->alpha = 0;
        cut->gameObject()->SetActive(true);
    }
    Ref<GameObject> go(gameObject());
    UITweens::Start({gameObject(), duration, delay, ease, false,
                     [cut](float f) {
                         if (auto* x = cut.Get()) x->alpha = f;
                     },
                     [callback, go] {
                         callback();
                         if (GameObject* o = go.Get()) engine::Destroy(o);
                     },
                     Ref<engine::Object>(gameObject())});
}

void EffectWidget::DirectDestroy() {
    // CloseForAnimation calls this right after its callback, which may have destroyed the object
    // already.
    if (engine::Alive(gameObject())) engine::Destroy(gameObject());
}

// Closes through the PanelManager instead of destroying the object here; with no manager, back
// does nothing.
void EffectWidget::OnBack() {
    if (PanelManager* pm = PanelManager::Instance())
        pm->ClosePanel(this, PanelManager::CloseType::FadeOutAndDestroy, {}, 0.2f, Ease::Linear);
}

void EffectWidget::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("mCanvasGroup", mCanvasGroup)("mCanvasScaler", mCanvasScaler)("mCutScreen", mCutScreen)(
        "mAnimator", mAnimator)("mUGUIAnimationEvent", mUGUIAnimationEvent)("b_CloseOnBack",
                                                                            b_CloseOnBack);
}

}  // namespace game
