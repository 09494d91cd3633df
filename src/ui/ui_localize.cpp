/*
 * Localizes its object once, on Awake, through PoolManager's own routine.
 */
#include "src/ui/ui_localize.h"

#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(UILocalize)

void UILocalize::Awake() {
    PoolManager::Localize(gameObject());
}

}  // namespace game
