/*
 * Stores earned gold as promises until it is paid. Promise takes the next serial and writes amount
 * and source under an id made from it; Pay adds that gold and deletes the entry, and PayAll does
 * so for each promise left in the store. Promise and Pay wrap their writes in a Preferences group,
 * so the paired changes belong together.
 */
#include "src/archive/pending_gold.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "src/archive/currency_manager.h"

namespace game {

namespace {

// Ends in # where kPrefix has a hyphen, so PayAll does not take the counter for a promise.
constexpr std::string_view kSerialKey = "PendingGold#";

// Stored as "<amount>|<from>".
bool Parse(const std::string& text, int& amount, std::string& from) {
    // Split at the first bar, so the source may contain bars itself: 50|a|b gives 50 and a|b.
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + bar, amount);
    // The digits must reach the bar, so 12x|shop fails, as does a number too large for an int.
    if (ec != std::errc() || end != text.data() + bar || amount < 0) return false;
    from = text.substr(bar + 1);
    return true;
}

}  // namespace

std::string PendingGold::Promise(int amount, std::string_view from) {
    engine::Preferences::Group group;
    const int serial = engine::Preferences::GetInt(kSerialKey, 0) + 1;
    engine::Preferences::SetInt(kSerialKey, serial);
    std::string id = std::string(kPrefix) + std::to_string(serial);
    engine::Preferences::SetString(
        id, std::to_string(amount < 0 ? 0 : amount) + "|" + std::string(from));
    return id;
}

bool PendingGold::Pay(const std::string& id) {
    if (!engine::Preferences::HasKey(id)) return false;
    int amount = 0;
    std::string from;
    const std::string text = engine::Preferences::GetString(id);
    engine::Preferences::Group group;
    if (!Parse(text, amount, from)) {
        engine::Log::Error("PendingGold: \"{}\" holds \"{}\", not <amount>|<from>; dropped", id,
                           text);
        // Dropped so that PayAll does not meet the same unreadable entry at each start.
        engine::Preferences::DeleteKey(id);
        return false;
    }
    CurrencyManager::Add(CurrencyType::Gold, amount, from);
    engine::Preferences::DeleteKey(id);
    return true;
}

int PendingGold::PayAll() {
    int paid = 0;
    for (const std::string& key : engine::Preferences::Store().Keys()) {
        if (key.rfind(kPrefix, 0) != 0) continue;
        // Read before Pay, which deletes the entry.
        const int amount = Amount(key);
        if (Pay(key)) paid += amount;
    }
    return paid;
}

int PendingGold::Amount(const std::string& id) {
    int amount = 0;
    std::string from;
    return Parse(engine::Preferences::GetString(id), amount, from) ? amount : 0;
}

}  // namespace game
