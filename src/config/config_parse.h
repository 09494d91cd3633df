#pragma once
// Field kinds of the configuration text format. Every reader answers its kind's
// default when the field does not parse; nothing reports.
#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

inline constexpr std::string_view kRowSeparator = "%-%";
inline constexpr std::string_view kColumnSeparator = "%^%";

// Splits at every separator, keeping empty pieces ("a%-%" gives "a" and "").
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view separator);

// 32-bit signed decimal, optional sign, white space around; 0 otherwise (overflow too).
int32_t ParseConfigInt(std::string_view text);
// Decimal with '.' point, optional sign and exponent, white space around; 0 otherwise.
float ParseConfigFloat(std::string_view text);
// "True" / "False" in any letter case, white space around; false otherwise.
bool ParseConfigBool(std::string_view text);

std::string_view TrimConfigSpace(std::string_view text);

}  // namespace game
