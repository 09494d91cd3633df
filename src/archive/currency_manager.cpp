/*
 * Hands out one shared CurrencyData per type from a class-wide map; Add and Use look the record up
 * and pass the call on.
 */
#include "src/archive/currency_manager.h"

#include "engine/core/statics.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CurrencyManager)

std::map<CurrencyType, std::shared_ptr<CurrencyData>>& CurrencyManager::dic_CurrencyData() {
    static std::map<CurrencyType, std::shared_ptr<CurrencyData>> records;
    // Records (and their listeners) belong to one engine run.
    [[maybe_unused]] static const bool registered = [] {
        // Clearing the map releases the records, so weak holders find them gone and a reference
        // from GetCurrency must not be kept across a reset.
        engine::EngineStatics::OnReset([] { records.clear(); });
        return true;
    }();
    return records;
}

CurrencyData& CurrencyManager::GetCurrency(CurrencyType type) {
    return *ShareCurrency(type);
}

std::shared_ptr<CurrencyData> CurrencyManager::ShareCurrency(CurrencyType type) {
    // Indexing inserts an empty pointer for a new type, which the next line fills.
    auto& slot = dic_CurrencyData()[type];
    if (!slot) slot = std::make_shared<CurrencyData>(type);
    return slot;
}

void CurrencyManager::Add(CurrencyType type, int count, std::string_view from) {
    GetCurrency(type).Add(count, from);
}

void CurrencyManager::Use(CurrencyType type, int count, std::string_view from) {
    GetCurrency(type).Use(count, from);
}

}  // namespace game
