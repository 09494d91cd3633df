#pragma once
// The rocket button of the in-game screen. Two phases: collecting debris from kills toward
// a refill (progress bar and an ad badge offering the refill at once), then up to three
// grenade charges. The first refill by debris raises the target from 10 to 50 kills for
// good. The throw itself, and spending the charge, belong to the player character.
#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "src/ui/effect_widget.h"
#include "src/ui/ugui_slider.h"

namespace game {

class RPGButton : public EffectWidget {
    RAILSHOT_COMPONENT(RPGButton, EffectWidget)
  public:
    static constexpr int kMaxCharges = 3;

    engine::Ref<UGUISlider> slider_progress;    // debris toward a refill
    engine::Ref<UGUIItemSlider> slider_bullet;  // charges, 0..3
    engine::Ref<engine::Button> btn_Self;
    engine::Ref<engine::GameObject> go_AdsImage;  // refill by watching an ad
    engine::Ref<engine::GameObject> go_Mask;
    engine::Ref<engine::GameObject> go_Rpg;  // shown while no charge is held
    engine::Ref<engine::GameObject> go_Guide_Touch;
    engine::Ref<engine::Animator> an_RPGButton;  // bool "b_free"
    ED_Void OnTouchDownStartChapter;             // one-shot: the game scene starts the level
    int i_MaxRpg = 10;

    // Filled by the level: true when a throw may start now (level ready, player in combat,
    // cart standing, no throw under way). Unset: no throw.
    ED_0Param_Return<bool> ED_CanThrowGrenade;
    // Filled by the player character: starts the throw ("t_grenade" on its animator).
    ED_Void ED_ThrowGrenade;

    void InitShow();
    void UpdateRPGData();
    void UpdateBullet();
    void UseRpg();
    void OnClickBtn();
    void CallBackRewardWeapons(bool b);

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void ComputeMax();
    static void Show(const engine::Ref<engine::GameObject>& go, bool on);
};

}  // namespace game
