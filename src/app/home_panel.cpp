#include "src/app/home_panel.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HomePanel)

void HomePanel::SuperOnAwake() {}
void HomePanel::SuperOnStart() {}

}  // namespace game
