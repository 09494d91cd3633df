/*
 * Turns a score into gold and keeps that gold as a stored pending amount until it is paid. Stage
 * writes the amount, Pending and HasPending read it, and Pay moves it to the balance and removes
 * the key. Amounts are held within the range of an int.
 */
#include "src/award/award_gold.h"

#include <cmath>
#include <limits>

#include "engine/store/preferences.h"
#include "src/archive/currency_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"

namespace game::AwardGold {

namespace {
constexpr int kMaxGold = std::numeric_limits<int>::max();
}

int Gold(int score) {
    if (score <= 0) return 0;
    // Worked out as a double so a large score cannot overflow before the cap below. A score of 7
    // gives 10.5 and so 10 gold.
    const double gold = std::trunc(static_cast<double>(score) * kScoreToGold);
    return gold >= kMaxGold ? kMaxGold : static_cast<int>(gold);
}

int WithAd(int gold) {
    if (gold <= 0) return 0;
    // Compared by division before multiplying, because the product itself could overflow:
    // 429496729 is the largest gold that is still multiplied.
    return gold > kMaxGold / kAdMultiple ? kMaxGold : gold * kAdMultiple;
}

int Coins(int gold) {
    return gold > 0 ? gold / kGoldPerCoin : 0;
}

void Stage(int gold) {
    // A value below 0 is stored as 0, and the key exists even then, so HasPending answers true
    // until Pay removes it.
    PlayerPrefsManager::SetInt(PrefsKeys::kAwardPendingGold, gold > 0 ? gold : 0);
    PlayerPrefsManager::Save();
}

int Pending() {
    const int gold = PlayerPrefsManager::GetInt(PrefsKeys::kAwardPendingGold, 0);
    return gold > 0 ? gold : 0;
}

bool HasPending() {
    return PlayerPrefsManager::HasKey(PrefsKeys::kAwardPendingGold);
}

int Pay(std::string_view from) {
    if (!HasPending()) return 0;
    const int gold = Pending();
    {
        engine::Preferences::Group group;
        if (gold > 0) CurrencyManager::Add(CurrencyType::Gold, gold, from);
        PlayerPrefsManager::DeleteKey(PrefsKeys::kAwardPendingGold);
    }
    PlayerPrefsManager::Save();
    return gold;
}

}  // namespace game::AwardGold
