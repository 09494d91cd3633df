#pragma once
// The money balances, one CurrencyData per currency type, made on first use and kept for
// the engine run. A manager singleton (survives scene changes); the records themselves
// are class-wide, so the archive's start-up can pay into them before any scene exists.
#include <map>
#include <memory>
#include <string_view>

#include "engine/core/singleton.h"
#include "src/archive/currency_data.h"

namespace game {

class CurrencyManager : public engine::Singleton<CurrencyManager> {
    RAILSHOT_COMPONENT(CurrencyManager, engine::Behaviour)

  public:
    // The record of the type, made (and its balance loaded) on first use.
    static CurrencyData& GetCurrency(CurrencyType type);
    // The same record for holders that may outlive the engine run (the records are
    // dropped when it resets): they keep it weakly.
    static std::shared_ptr<CurrencyData> ShareCurrency(CurrencyType type);
    static void Add(CurrencyType type, int count, std::string_view from);
    static void Use(CurrencyType type, int count, std::string_view from);

    static std::map<CurrencyType, std::shared_ptr<CurrencyData>>& dic_CurrencyData();
};

}  // namespace game
