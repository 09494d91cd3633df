#include "src/app/lose_panel.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(LosePanel)

void LosePanel::SuperOnAwake() {}
void LosePanel::SuperOnStart() {}

}  // namespace game
