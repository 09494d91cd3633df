#pragma once
// Gold a screen has earned but pays only when its coin flight lands. The promise is
// written in the same store commit as the change that earned it (a claimed task, a taken
// payout), and paying adds the gold and clears the promise in one commit, so a kill at
// any moment pays it exactly once: a promise a killed run left behind is paid at the
// next start (PayAll).
#include <string>
#include <string_view>

namespace game {

class PendingGold {
  public:
    static constexpr std::string_view kPrefix = "PendingGold-";

    // Stores a promise of `amount` gold (from names the income, as CurrencyManager::Add)
    // and answers its id. Call it inside the store group of the change that earned it.
    static std::string Promise(int amount, std::string_view from);
    // Adds the promised gold and clears the promise together; false (nothing paid) when
    // it is not stored any more.
    static bool Pay(const std::string& id);
    // Pays every promise still stored; answers the gold paid.
    static int PayAll();
    // The promised gold, 0 when none.
    static int Amount(const std::string& id);
};

}  // namespace game
