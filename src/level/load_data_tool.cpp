/*
 * Registers the shared base of the level components as abstract.
 */
#include "src/level/load_data_tool.h"

namespace game {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(LoadDataTool)

}  // namespace game
