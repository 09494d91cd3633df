#pragma once
// After a lost level: pays the gold counted before the death at once and offers a retry.
#include "engine/core/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"

namespace game {

class LosePanel : public EffectWidget {
    RAILSHOT_COMPONENT(LosePanel, EffectWidget)
  public:
    ED_Void ED_OnClickReset;
    engine::Ref<engine::Text> tx_level;
    engine::Ref<engine::Text> tx_gold;
    engine::Ref<engine::Button> btn_reset;
    int i_GetGold = 0;

    void OnClickReset();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
