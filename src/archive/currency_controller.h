#pragma once
// The large-number balance, kept in cache form under "GA_Gold_0" (default 50). No screen
// credits or debits it in this game; its label shows the stored or default value.
#include <array>
#include <string>

#include "engine/core/callbacks.h"
#include "src/archive/large_number_controller.h"

namespace game {

class CurrencyController {
  public:
    static constexpr std::string_view kDefaultBalance = "50,0,0,0,0,0,0,0,0,0,0,0";
    static constexpr std::array<std::string_view, 1> CURRENCIES = {"GA_Gold_0"};
    static constexpr std::array<float, 3> DEFAULT_CURRENCIES = {5000, 0, 0};

    // Loaded from the store on first use (a stored text that does not parse is logged and
    // the default is used).
    static LargeNumber& Lis_SilverBalance();
    static LargeNumber& GetScientificCount() { return Lis_SilverBalance(); }
    static std::string GetTextBalance();

    // Adds the amount, stores and flushes, announces; answers how many coins to fly:
    // the amount up to 50, 70 up to 70, 100 up to 999, 150 up to 1,000,000, else 200.
    static int CreditBalance(const LargeNumber& amount);
    static int CreditBalance(float amount);
    // Takes the amount (a top group that would go below 0 stays at 0); always true.
    static bool DebitBalance(const LargeNumber& amount);
    static bool DebitBalance(float amount);

    static ED_Void& onBalanceChanged();
    static ED_Void_F& onBallanceIncreased();  // never called

  private:
    static void Store();
};

}  // namespace game
