#pragma once
// Part of the game panel: the icon of a skin dropped by an enemy pops out where it fell
// and flies to the panel's corner; at the level's end the skin is offered for a
// rewarded ad. The offer's follow-up runs once, whatever is tapped after it.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class DropOutSkin : public engine::Behaviour {
    RAILSHOT_COMPONENT(DropOutSkin, engine::Behaviour)
  public:
    static constexpr const char* kAdPlace = "GamePanel_getSkin";
    static constexpr const char* kEffect = "Delivery_3";
    static constexpr const char* kIconPrefix = "skin_icon_";

    engine::Ref<engine::Button> btn_close;
    engine::Ref<engine::Button> btn_ads;
    engine::Ref<engine::Image> img_icon;
    engine::Ref<engine::Text> tx_name;
    engine::Ref<engine::Text> tx_property;
    engine::Ref<engine::GameObject> go_sp_mask;
    engine::Ref<engine::Transform> tran_data;   // the icon, name and property together
    engine::Ref<engine::Transform> tran_scale;  // the offer's frame
    std::string str_key;
    bool b_lock = false;  // a skin dropped in this level
    ED_Void ED_Callback;
    // The game scene's side: put the worn skin on the player (and fill its health).
    ED_Void ED_LoadSkin;

    void SetSkinKey(const std::string& key);
    void PopupIcon(engine::Transform* start, engine::Transform* end);
    void PopupPanel(ED_Void callback);
    void OnClickGetSkin();
    void CallbackAdsGetSkin(bool b);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnDestroy() override;

  private:
    // Runs the follow-up and forgets it, so a second tap does nothing.
    void Finish();
    bool offerOpen_ = false;
};

}  // namespace game
