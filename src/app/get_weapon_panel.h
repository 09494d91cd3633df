#pragma once
// A weapon shown turning in 3D (through a render target) with its name: the win screen's
// reward view and the weapon shop's showcase.
#include "src/config/weapon_template.h"
#include "src/ui/effect_widget.h"

namespace game {

class GetWeaponPanel : public EffectWidget {
    RAILSHOT_COMPONENT(GetWeaponPanel, EffectWidget)
  public:
    void UpdateWeapon(WeaponTemplate::Ptr weapon);

    void SuperOnAwake() override;
    void SuperOnStart() override;
};

}  // namespace game
