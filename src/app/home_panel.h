#pragma once
// The screen between levels: the chapter, the weapon and character upgrades (gold or a
// rewarded ad), the shop button with its new-item badge, the settings column.
#include "engine/core/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"

namespace game {

class HomePanel : public EffectWidget {
    RAILSHOT_COMPONENT(HomePanel, EffectWidget)
  public:
    ED_Void ED_OnLevelUp;
    int i_WeaponUp_Price = 0;
    int i_CharacterUp_price = 0;

    void SuperOnAwake() override;
    void SuperOnStart() override;
};

}  // namespace game
