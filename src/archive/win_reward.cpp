/*
 * Keeps the gold owed for won levels as one stored number that Commit and Owe raise and Pay moves
 * into the wallet. Commit and Pay group their writes and save after the group has closed.
 * SettleAtStart pays a leftover debt first and then looks at the default wait weapon.
 */
#include "src/archive/win_reward.h"

#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "src/archive/currency_manager.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/game_setting.h"
#include "src/config/weapon_template.h"

namespace game {

using P = PlayerPrefsManager;

void WinReward::Commit(int gold, const std::function<void()>& progress) {
    {
        engine::Preferences::Group group;
        if (progress) progress();
        // Adds to the debt instead of replacing it: 100 owed and 40 more stores 140. The debt is
        // read after `progress` has run, so a change made there is counted.
        P::SetInt(PrefsKeys::kWinPendingGold, Owed() + gold);
    }
    P::Save();
}

void WinReward::Owe(int gold) {
    P::SetInt(PrefsKeys::kWinPendingGold, Owed() + gold);
}

int WinReward::Owed() {
    return P::GetInt(PrefsKeys::kWinPendingGold, 0);
}

int WinReward::Pay(std::string_view from) {
    // Asks for the key and not the amount, so a stored 0 is cleared as well.
    if (!P::HasKey(PrefsKeys::kWinPendingGold)) return 0;
    // Read before the group below deletes the key, since the amount is also the answer.
    const int gold = Owed();
    {
        engine::Preferences::Group group;
        if (gold > 0) CurrencyManager::Add(CurrencyType::Gold, gold, from);
        P::DeleteKey(PrefsKeys::kWinPendingGold);
    }
    P::Save();
    return gold;
}

void WinReward::SettleAtStart() {
    if (const int paid = Pay("winpanel"); paid > 0)
        engine::Log::Info("win reward: paid {} gold a closed win screen left owed", paid);
    const std::string& key = GameSetting::Instance().DefaultWaitLevelUpKey;
    // No weapon is given without a template row, with a fragment target of 0 or less, or when it
    // is already owned.
    const auto weapon = WeaponTemplate::Tem(key);
    if (!weapon || weapon->TextConditions <= 0 || GoodsManager::IsHaveGoods(GoodsType::Weapon, key))
        return;
    if (GoodsManager::GetCount(GoodsType::WeaponDebris, key) < weapon->TextConditions) return;
    GoodsManager::AddGoods(GoodsType::Weapon, key, "winpanel");
    GoodsManager::UseGoods(GoodsType::Weapon, key);
}

}  // namespace game
