#pragma once
// A small guide overlay with two pictures (damage and offline earnings); only the first
// shows until the stored "HomeGuide" step moves on. Its buttons do nothing yet.
#include "engine/core/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"

namespace game {

class HomeGuide : public EffectWidget {
    RAILSHOT_COMPONENT(HomeGuide, EffectWidget)
  public:
    engine::Ref<engine::GameObject> go_Damage;
    engine::Ref<engine::GameObject> go_Offline;
    engine::Ref<engine::Button> btn_UpDamage;
    engine::Ref<engine::Button> btn_UpOffline;
    int i_damage_price = 0;
    int i_offline_price = 0;
    ED_Void ED_OnLevelUp;
    engine::Ref<engine::Text> tx_d_level;
    engine::Ref<engine::Text> tx_d_price;
    engine::Ref<engine::Text> tx_o_level;
    engine::Ref<engine::Text> tx_o_price;

    void SuperOnAwake() override;
    void SuperOnStart() override {}
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
