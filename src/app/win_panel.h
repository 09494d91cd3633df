#pragma once
// After a won level: pays the level's gold through the coin flight, advances the chapter,
// adds a fragment toward the next weapon and offers it when complete.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/config/weapon_template.h"
#include "src/ui/effect_widget.h"
#include "src/ui/ugui_slider.h"

namespace game {

class GetWeaponPanel;

class WinPanel : public EffectWidget {
    RAILSHOT_COMPONENT(WinPanel, EffectWidget)
  public:
    static constexpr float kBarDelay = 0.6f;  // seconds before the fragment bar moves
    static constexpr float kGeBonus = 0.4f;   // share of gold a GE skin adds
    static constexpr int kDoubleGold = 5;     // what the gold ad multiplies by
    static constexpr int kRateChapter = 7;

    ED_Void ED_OnClickNext;
    engine::Ref<engine::Text> tx_level;
    engine::Ref<engine::Text> tx_gold;
    engine::Ref<engine::Button> btn_next;
    engine::Ref<engine::Button> btn_ads;
    engine::Ref<engine::Button> btn_no;
    engine::Ref<engine::Button> btn_adsgold;
    engine::Ref<engine::Button> btn_free;
    engine::Ref<engine::GameObject> go_Weapon;
    engine::Ref<engine::GameObject> go_Gold;
    engine::Ref<engine::CanvasGroup> cg_buffadd;
    engine::Ref<engine::Image> img_fill;
    engine::Ref<engine::Image> img_bg;
    engine::Ref<UGUISlider> slider_WeaponExp;
    engine::Ref<GetWeaponPanel> sGetWeaponPanel;
    int i_GetGold = 0;
    bool b_Next = false;
    WeaponTemplate::Ptr temp_Weapon;

    void OnClickNext();
    void OnClickFree() { OnClickNext(); }
    void OnClickGetWeapon();
    void OnClickGetDoubleGold();
    void OnClickChangeSceneStyle();
    void UpdateLoadScene();
    void OnTweenEnd(WeaponTemplate::Ptr temp_weapon, int count);

    // The weapon the fragments go to (the stored target, or the next one found in the
    // table); none when every weapon of the chain is owned.
    static WeaponTemplate::Ptr ChooseTarget();
    // "@1004" of the string table with its "{0}" filled by the chapter.
    static std::string LevelText(int chapter);

    void SuperOnAwake() override;
    void SuperOnStart() override;
    // The weapon picture fills with the bar.
    void Update() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void ShowGoldOnly();
    void SetButtons(bool next, bool adsgold, bool no, bool ads, bool free);
    void ShowGold(int gold);
    void PayAndLeave();
    void AdFailed();
    bool paid_ = false;
};

}  // namespace game
