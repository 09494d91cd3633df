#pragma once
// After a lost level: pays the gold counted before the death at once and offers a retry.
#include "engine/core/callbacks.h"
#include "src/ui/effect_widget.h"

namespace game {

class LosePanel : public EffectWidget {
    RAILSHOT_COMPONENT(LosePanel, EffectWidget)
  public:
    ED_Void ED_OnClickReset;
    int i_GetGold = 0;

    void SuperOnAwake() override;
    void SuperOnStart() override;
};

}  // namespace game
