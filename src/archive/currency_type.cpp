/*
 * Gives each currency its fixed name, and an empty text for other values.
 */
#include "src/archive/currency_type.h"

namespace game {

std::string_view EnumName(CurrencyType type) {
    switch (type) {
        case CurrencyType::Gold:
            return "Gold";
        case CurrencyType::Star:
            return "Star";
    }
    return {};
}

}  // namespace game
