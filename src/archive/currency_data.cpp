/*
 * Holds one currency's balance, read in the constructor and changed through Add and Use. Both
 * store the new balance before announcing it, so a listener that reads the preferences finds the
 * same number.
 */
#include "src/archive/currency_data.h"

#include <algorithm>
#include <cstdint>

#include "src/archive/game_archives.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/config_enums.h"
#include "src/platform/analytics_manager.h"

namespace game {
namespace {
// Adds in 64 bits and stops at the int limits: 2147483600 plus 100 gives 2147483647 instead of
// wrapping round.
int ClampedSum(int a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
}  // namespace

CurrencyData::CurrencyData(CurrencyType type)
    : en_CurrencyType(type), i_Count(PlayerPrefsManager::GetInt(PrefsKeys::Currency(type), 0)) {}

void CurrencyData::Store() {
    PlayerPrefsManager::SetInt(PrefsKeys::Currency(en_CurrencyType), i_Count);
}

void CurrencyData::Add(int count, std::string_view) {
    i_Count = ClampedSum(i_Count, count);
    // The balance is written before the task counter, so a crash between them keeps the gold.
    Store();
    if (en_CurrencyType == CurrencyType::Gold)
        GameArchives::AddTaskCondition(UnlockCondition::MoneyMaker, count);
    ED_OnBalanceChanged(i_Count);
}

void CurrencyData::Use(int count, std::string_view from) {
    AnalyticsManager::Send(
        "currency", "Use",
        AnalyticsParams{{"count", count}, {"map_name", EnumName(en_CurrencyType)}, {"from", from}},
        false);
    // Widened before the minus, because negating the lowest int would overflow.
    i_Count = ClampedSum(i_Count, -static_cast<int64_t>(count));
    Store();
    ED_OnBalanceChanged(i_Count);
}

}  // namespace game
