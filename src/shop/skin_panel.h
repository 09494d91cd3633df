#pragma once
// The skin shop, the shop frame's second tab: every skin six to a page, the selected
// one worn by the headwear showcase with its property text. A skin drops first (in play,
// or from the start); a dropped skin is bought with gold or unlocked by ads; an ad also
// pays 500 gold. An empty skin table opens an empty shop.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/shop/skin_list.h"
#include "src/shop/skin_model_view.h"
#include "src/ui/effect_widget.h"
#include "src/ui/page_view.h"

namespace game {

class SkinPanel : public EffectWidget {
    RAILSHOT_COMPONENT(SkinPanel, EffectWidget)
  public:
    static constexpr float kMoveToPageDelay = 0.2f;
    static constexpr int kAdGold = 500;  // paid by the gold ad
    static constexpr int kAdGoldCoins = 50;

    engine::Ref<engine::Transform> tg_Skin;
    engine::Ref<engine::Button> btn_gold;
    engine::Ref<engine::Button> btn_buy_ungold;  // gold short: does nothing
    engine::Ref<engine::Button> btn_ads;
    engine::Ref<engine::Button> btn_ads_gold;
    engine::Ref<engine::Button> btn_use;
    engine::Ref<engine::Button> btn_Left;
    engine::Ref<engine::Button> btn_Right;
    engine::Ref<engine::Text> tx_btn_price;
    engine::Ref<engine::Text> tx_btn_ads;
    engine::Ref<engine::Text> tx_property;
    engine::Ref<engine::GameObject> go_Toggle_Skin;
    engine::Ref<engine::GameObject> Item_SkinList;
    engine::Ref<PageView> sPageView;
    engine::Ref<SkinModelView> sSkinModelView;

    std::vector<std::vector<SkinTemplate::Ptr>> lis_SkinTemplate;
    std::vector<engine::Ref<SkinList>> lis_SkinList;
    std::vector<engine::Ref<engine::Toggle>> lis_Toggle;
    SkinTemplate::Ptr temp_Select;
    int i_ToPage = 0;
    std::string str_UseWeaponKey;  // the skin worn when the shop opened
    engine::Ref<SkinItem> item_Select;
    ED_Void ED_OnClickClose;  // left unset by the shop frame

    void OnPageChange(int page);
    void OnSelectWeapon(SkinItem* item);
    void OnClickBuyGold();
    void OnClickAdsGetWeapon();
    void CallbackAdsGetWeapon(bool ok);
    void OnClickAdsGetGold();
    void CallbackAdsGetGold(bool ok);
    void OnClickOk();
    void OnClickHome() { ED_OnClickClose(); }
    void OnClickLeft();
    void OnClickRight();
    void UpdateAllItem();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    static void Show(const engine::Ref<engine::Button>& b, bool on);
};

}  // namespace game
