/*
 * Passes pointer events on to callbacks and shows, fades, animates and colours the weapon's sight.
 * ChangeSight picks the animator that DoShotJump, DoShot and DoHit drive and the delay that
 * OpenSightFinish uses, so it belongs before opening. Opening and closing also switch b_CanDrag,
 * which decides whether the base class turns pointer travel into aim. The fades carry the sight
 * group as their id, so that a new state can cancel the one before.
 */
#include "src/shooting/touch_panel.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/tween_targets/ui_tweens.h"
#include "engine/ui/image.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(TouchPanel)

void TouchPanel::OnTouchDown(Vector2 position, Vector2 uiPos) {
    if (ED_OnTouchDown) ED_OnTouchDown(position, uiPos);
}
void TouchPanel::OnTouchUp(Vector2 position, Vector2 uiPos) {
    if (ED_OnTouchUp) ED_OnTouchUp(position, uiPos);
}
void TouchPanel::OnUpdatePointer(Vector2 angle, Vector2 uiPos) {
    if (ED_OnUpdatePointer) ED_OnUpdatePointer(angle, uiPos);
}
void TouchPanel::OnUpdateRotation(Vector2 angle, Vector2 uiPos) {
    if (ED_OnUpdateRotation) ED_OnUpdateRotation(angle, uiPos);
}

void TouchPanel::DoShotJump(float jump) {
    engine::Animator* a = an_Animator.Get();
    if (!a || !a->gameObject()->activeInHierarchy()) return;
    if (a->GetFloat("f_aim_jump") != jump) a->SetFloat("f_aim_jump", jump);
}

void TouchPanel::DoShot() {
    if (engine::Animator* a = an_Animator.Get()) a->SetTrigger("t_shot");
}

void TouchPanel::DoHit() {
    if (engine::Animator* a = an_Animator.Get()) a->SetTrigger("t_hit");
}

void TouchPanel::FadeSight(float to, float delay) {
    engine::CanvasGroup* g = Group_Sight.Get();
    if (!g) return;
    // The group itself is the id: a text id would also stop another panel's fades.
    engine::tweens::Fade(g, to, 0.1f).SetDelay(delay).SetId(engine::TweenId(g));
}

void TouchPanel::OpenSightFinish() {
    if (engine::CanvasGroup* g = Group_Sight.Get()) {
        // The running fade must end first, or it would go on changing alpha after the reset. The
        // sight then starts from transparent, however far an earlier fade had come.
        engine::tweens::Kill(engine::TweenId(g));
        g->alpha = 0.0f;
    }
    FadeSight(1.0f, delyTime);
    // From here TouchWidget::OnDrag moves the aim; until now it only recorded the pointer's
    // position, so opening causes no leap.
    b_CanDrag = true;
    ED_OnOpenSight(true);
}

void TouchPanel::CloseSightFinish() {
    if (engine::CanvasGroup* g = Group_Sight.Get()) engine::tweens::Kill(engine::TweenId(g));
    // Fades from whatever alpha the group has now, without delay.
    FadeSight(0.0f, 0.0f);
    b_CanDrag = false;
    ED_OnOpenSight(false);
}

// Unlike CloseSightFinish this hides at once, leaves b_CanDrag alone and tells no listener.
void TouchPanel::HideSightFinish() {
    if (engine::CanvasGroup* g = Group_Sight.Get()) {
        engine::tweens::Kill(engine::TweenId(g));
        g->alpha = 0.0f;
    }
}

void TouchPanel::ChangeSight(SightType type) {
    engine::Ref<engine::Animator>* all[] = {&an_sight_Common, &an_sight_Sniperscope,
                                            &an_sight_Parabola, &an_sight_Rectangle,
                                            &an_sight_Throw};
    // All are switched off first so that at most one of the five is switched on afterwards,
    // whichever was shown before.
    for (auto* a : all)
        if (engine::Animator* an = a->Get()) an->gameObject()->SetActive(false);
    engine::Ref<engine::Animator>* shown = nullptr;
    switch (type) {
        case SightType::Common:
            shown = &an_sight_Common;
            break;
        case SightType::Parabola:
            shown = &an_sight_Parabola;
            break;
        case SightType::Rectangle:
            shown = &an_sight_Rectangle;
            break;
        case SightType::Throw:
            shown = &an_sight_Throw;
            break;
        case SightType::Holographic:
        case SightType::Sniperscope:
            an_Animator = an_sight_Sniperscope;
            delyTime = 0.3f;
            return;
        default:
            return;  // no sight: the last animator keeps the shot and hit animations
    }
    an_Animator = *shown;
    if (engine::Animator* an = shown->Get()) an->gameObject()->SetActive(true);
    delyTime = 0.0f;
}

// All five are coloured, hidden ones too, so a later ChangeSight shows the right colour without
// further work.
void TouchPanel::SetSightOnTarget(bool onTarget) {
    if (b_SightOnTarget == onTarget) return;
    b_SightOnTarget = onTarget;
    engine::Ref<engine::Animator>* all[] = {&an_sight_Common, &an_sight_Sniperscope,
                                            &an_sight_Parabola, &an_sight_Rectangle,
                                            &an_sight_Throw};
    for (auto* a : all)
        if (engine::Animator* an = a->Get())
            if (auto* img = an->gameObject()->GetComponent<engine::Image>())
                img->color = onTarget ? kSightTargetColor : kSightColor;
}

// b_SightOnTarget and the callbacks are not among the fields visited here.
void TouchPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("an_sight_Common", an_sight_Common)("an_sight_Sniperscope", an_sight_Sniperscope)(
        "an_sight_Parabola", an_sight_Parabola)("an_sight_Rectangle", an_sight_Rectangle)(
        "an_sight_Throw", an_sight_Throw)("Group_Sight", Group_Sight)("an_Animator", an_Animator)(
        "delyTime", delyTime);
}

}  // namespace game
