#include "src/app/win_panel.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WinPanel)

void WinPanel::SuperOnAwake() {}
void WinPanel::SuperOnStart() {}

}  // namespace game
