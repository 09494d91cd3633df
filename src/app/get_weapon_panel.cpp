#include "src/app/get_weapon_panel.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GetWeaponPanel)

void GetWeaponPanel::UpdateWeapon(WeaponTemplate::Ptr) {}
void GetWeaponPanel::SuperOnAwake() {}
void GetWeaponPanel::SuperOnStart() {}

}  // namespace game
