#pragma once
// The level's touch panel: the virtual pointer, the weapon's sight (five sight images, one
// shown at a time, faded together by Group_Sight) and the pointer events handed on to the
// shooting controller through callbacks.
#include "engine/anim/animator.h"
#include "engine/core/color.h"
#include "src/config/config_enums.h"
#include "src/shooting/touch_widget.h"

namespace game {

class TouchPanel : public TouchWidget {
    RAILSHOT_COMPONENT(TouchPanel, TouchWidget)
  public:
    engine::Ref<engine::Animator> an_sight_Common;
    engine::Ref<engine::Animator> an_sight_Sniperscope;
    engine::Ref<engine::Animator> an_sight_Parabola;
    engine::Ref<engine::Animator> an_sight_Rectangle;
    engine::Ref<engine::Animator> an_sight_Throw;
    engine::Ref<engine::CanvasGroup> Group_Sight;
    ED_Void_V2_V2 ED_OnTouchDown;
    ED_Void_V2_V2 ED_OnTouchUp;
    ED_Void_V2_V2 ED_OnUpdatePointer;
    ED_Void_V2_V2 ED_OnUpdateRotation;
    ED_Void_B ED_OnOpenSight;
    engine::Ref<engine::Animator> an_Animator;  // the sight in use
    float delyTime = 0.0f;                      // seconds before the sight fades in

    void OnTouchDown(Vector2 position, Vector2 uiPos) override;
    void OnTouchUp(Vector2 position, Vector2 uiPos) override;
    void OnUpdatePointer(Vector2 angle, Vector2 uiPos) override;
    void OnUpdateRotation(Vector2 angle, Vector2 uiPos) override;

    // Recoil spreads the sight ("f_aim_jump").
    void DoShotJump(float jump);
    void DoShot();  // "t_shot"
    void DoHit();   // "t_hit": the hit marker
    void OpenSightFinish();
    void CloseSightFinish();
    void HideSightFinish();
    // Holographic and sniper sights are drawn by the scope itself: they keep every sight
    // image off and animate through the scope's animator after 0.3 s.
    void ChangeSight(SightType type);
    // The shooting controller's word that the crosshair rests on a target: the sights
    // turn red, and white again off it.
    void SetSightOnTarget(bool onTarget);
    bool b_SightOnTarget = false;
    static constexpr engine::Color kSightColor{1, 1, 1, 1};
    static constexpr engine::Color kSightTargetColor{1.0f, 0.29f, 0.23f, 1};

    void Visit(engine::FieldVisitor& v) override;

  private:
    void FadeSight(float to, float delay);
};

// Hands the panel's four pointer events to a shooter's handlers of the same names.
template <class Shooter>
void ListenToTouch(TouchPanel& panel, Shooter* shooter) {
    panel.ED_OnTouchDown.Add(
        [shooter](engine::Vector2 p, engine::Vector2 u) { shooter->OnTouchDown(p, u); });
    panel.ED_OnUpdatePointer.Add(
        [shooter](engine::Vector2 p, engine::Vector2 u) { shooter->OnUpdatePointer(p, u); });
    panel.ED_OnUpdateRotation.Add(
        [shooter](engine::Vector2 p, engine::Vector2 u) { shooter->OnUpdateRotation(p, u); });
    panel.ED_OnTouchUp.Add(
        [shooter](engine::Vector2 p, engine::Vector2 u) { shooter->OnTouchUp(p, u); });
}

}  // namespace game
