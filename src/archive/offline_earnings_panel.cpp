#include "src/archive/offline_earnings_panel.h"

#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"

namespace game {

void OfflineEarningsPanel::CloseGame() {
    // The panel and its timers come with the panel's own issue; only the departure time
    // exists so far.
    if (!PlayerPrefsManager::HasTimeKey(PrefsKeys::kOfflineEarnings))
        PlayerPrefsManager::SetActionTime(PrefsKeys::kOfflineEarnings);
}

}  // namespace game
