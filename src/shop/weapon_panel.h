#pragma once
// The weapon shop, one tab of the shop frame: weapons six to a page, the selected one
// turning in the showcase with its fire-rate and damage bars; an owned weapon is
// equipped on selection, a locked one is unlocked by ads (or, once its chapter is
// passed, by one ad) or lent for the next level by one ad.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "src/shop/weapon_list.h"
#include "src/shop/weapon_model_view.h"
#include "src/ui/effect_widget.h"
#include "src/ui/page_view.h"
#include "src/ui/ugui_slider.h"

namespace game {

class WeaponPanel : public EffectWidget {
    RAILSHOT_COMPONENT(WeaponPanel, EffectWidget)
  public:
    static constexpr float kMoveToPageDelay = 0.2f;  // seconds after the first frame

    engine::Ref<UGUISlider> slider_firerate;
    engine::Ref<UGUISlider> slider_damage;
    engine::Ref<engine::Transform> tg_Weapon;  // strip of page toggles
    engine::Ref<engine::Button> btn_unlock;    // lend by ad
    engine::Ref<engine::Button> btn_adsget;    // unlock by ad
    engine::Ref<engine::Button> btn_use;       // owned: closes the shop
    engine::Ref<engine::Button> btn_Left;
    engine::Ref<engine::Button> btn_Right;
    engine::Ref<engine::GameObject> go_Toggle_Weapon;
    engine::Ref<engine::GameObject> Item_WeaponList;
    engine::Ref<PageView> sPageView;
    engine::Ref<WeaponModelView> sWeaponModelView;

    std::vector<std::vector<WeaponTemplate::Ptr>> lis_WeaponTemplate;
    std::vector<engine::Ref<WeaponList>> lis_WeaponList;
    std::vector<engine::Ref<engine::Toggle>> lis_Toggle;
    WeaponTemplate::Ptr temp_Select;
    int i_ToPage = 0;
    std::string str_UseWeaponKey;
    engine::Ref<WeaponItem> item_Select;
    ED_Void ED_OnClickClose;

    void OnPageChange(int page);
    void OnSelectWeapon(WeaponItem* item);
    void OnClickAdsGetWeapon();
    void CallbackAdsGetWeapon(bool ok);
    void OnClickAdsGetTryWeapon();
    void CallbackAdsGetTryWeapon(bool ok);
    void OnClickHome() { ED_OnClickClose(); }
    void OnClickLeft();
    void OnClickRight();
    void UpdateAllItem();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void ShowButtons(bool adsget, bool unlock, bool use);
};

}  // namespace game
