#pragma once
// One money balance: loaded from "Currency_<type>" when the record is made, written back
// on every change, and announced to the listeners of ED_OnBalanceChanged.
#include <string_view>

#include "engine/core/callbacks.h"
#include "src/archive/currency_type.h"

namespace game {

class CurrencyData {
  public:
    explicit CurrencyData(CurrencyType type);

    CurrencyType en_CurrencyType;
    ED_Void_I ED_OnBalanceChanged;  // the new balance, after every change
    int i_Count = 0;

    // Gold income also counts toward the MoneyMaker task. `from` names the source for the
    // reader of the call site; it is neither stored nor sent.
    void Add(int count, std::string_view from);
    // Reports the spending, then takes it; callers check the balance first (it may go
    // below 0 otherwise).
    void Use(int count, std::string_view from);

  private:
    void Store();
};

}  // namespace game
