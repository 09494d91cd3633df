#include "src/app/scene_base.h"

#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/platform/ads_manager.h"
#include "src/timers/timer_manager.h"
#include "src/ui/panel_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(SceneBase)

void SceneBase::Awake() {
    // In this order, so the archive's first-start grant has run before any screen reads
    // progress.
    PoolManager::Instance();
    TimerManager::Instance();
    PanelManager::Instance();
    AdsManager::Instance();
    CurrencyManager::Instance();
    GameArchives::Inst();
}

}  // namespace game
