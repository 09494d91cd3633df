/*
 * Keeps one large-number balance in memory, loaded from the preferences on first use and dropped
 * when the engine run resets. A credit or debit changes the number, writes and flushes it, then
 * fires onBalanceChanged, so listeners run when the new value is already stored. The balance is
 * handed out as a mutable reference; a change made through it is neither stored nor announced
 * until the next credit or debit.
 */
#include "src/archive/currency_controller.h"

#include <memory>

#include "engine/core/statics.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"

namespace game {
namespace {

struct State {
    LargeNumber balance;
    ED_Void onBalanceChanged;
    ED_Void_F onBallanceIncreased;
};

std::unique_ptr<State>& Slot() {
    static std::unique_ptr<State> state;
    // The static's initialiser registers the hook once. Dropping the state also drops the
    // listeners of both events, so they have to subscribe again in the next run.
    [[maybe_unused]] static const bool registered = [] {
        engine::EngineStatics::OnReset([] { state.reset(); });
        return true;
    }();
    return state;
}

State& Get() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<State>();
        const std::string text = PlayerPrefsManager::GetString(PrefsKeys::kLargeGold,
                                                               CurrencyController::kDefaultBalance);
        slot->balance = LargeNumberController::ToScientificCountForCache(text);
        if (slot->balance.empty())
            slot->balance = LargeNumberController::ToScientificCountForCache(
                CurrencyController::kDefaultBalance);
    }
    return *slot;
}

}  // namespace

LargeNumber& CurrencyController::Lis_SilverBalance() {
    return Get().balance;
}

std::string CurrencyController::GetTextBalance() {
    return LargeNumberController::ToText(Get().balance);
}

ED_Void& CurrencyController::onBalanceChanged() {
    return Get().onBalanceChanged;
}
ED_Void_F& CurrencyController::onBallanceIncreased() {
    return Get().onBallanceIncreased;
}

void CurrencyController::Store() {
    PlayerPrefsManager::SetString(PrefsKeys::kLargeGold,
                                  LargeNumberController::ToCacheText(Get().balance));
    PlayerPrefsManager::Save();
}

int CurrencyController::CreditBalance(const LargeNumber& amount) {
    LargeNumberController::AddBalance(Get().balance, amount);
    Store();
    Get().onBalanceChanged();
    using L = LargeNumberController;
    // The choice depends on the amount credited, not on the resulting balance: 50 gives 50, 51
    // gives 70, 71 gives 100 and 1000 gives 150. The cast drops any fraction.
    if (L::CompareTheSize(amount, 50) <= 0) return static_cast<int>(L::ToDouble(amount));
    if (L::CompareTheSize(amount, 70) <= 0) return 70;
    if (L::CompareTheSize(amount, 999) <= 0) return 100;
    if (L::CompareTheSize(amount, 1000000) <= 0) return 150;
    return 200;
}

int CurrencyController::CreditBalance(float amount) {
    return CreditBalance(LargeNumberController::ToScientificCountForFloat(amount));
}

bool CurrencyController::DebitBalance(const LargeNumber& amount) {
    LargeNumberController::DebitSubtract(Get().balance, amount);
    Store();
    Get().onBalanceChanged();
    return true;
}

bool CurrencyController::DebitBalance(float amount) {
    return DebitBalance(LargeNumberController::ToScientificCountForFloat(amount));
}

}  // namespace game
