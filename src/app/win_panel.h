#pragma once
// After a won level: pays the level's gold through the coin flight, advances the chapter,
// adds a fragment toward the next weapon and offers it when complete.
#include "engine/core/callbacks.h"
#include "src/config/weapon_template.h"
#include "src/ui/effect_widget.h"

namespace game {

class WinPanel : public EffectWidget {
    RAILSHOT_COMPONENT(WinPanel, EffectWidget)
  public:
    ED_Void ED_OnClickNext;
    int i_GetGold = 0;
    bool b_Next = false;
    WeaponTemplate::Ptr temp_Weapon;

    void SuperOnAwake() override;
    void SuperOnStart() override;
};

}  // namespace game
