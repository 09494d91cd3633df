#include "src/archive/offline_earnings_panel.h"

#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/timers/timer_manager.h"

namespace game {

void OfflineEarningsPanel::CloseGame() {
    if (TimerManager* timers = TimerManager::Instance()) timers->DoKill(engine::TweenId(kTimerTag));
    // The panel itself comes with its own issue; until then none can be open.
    if (!PlayerPrefsManager::HasTimeKey(PrefsKeys::kOfflineEarnings))
        PlayerPrefsManager::SetActionTime(PrefsKeys::kOfflineEarnings);
}

}  // namespace game
