#pragma once
// The money kinds; member names are part of the stored balance keys.
#include <string_view>

namespace game {

enum class CurrencyType : int { Gold = 0, Star = 1 };

std::string_view EnumName(CurrencyType type);

}  // namespace game
