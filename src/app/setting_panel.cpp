/*
 * Registers the settings panel component with the engine and adds no behaviour.
 */
#include "src/app/setting_panel.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(SettingPanel)

}  // namespace game
