/*
 * Turns single table cells into integers, floats, booleans and enum values, and cuts table text
 * into pieces. The readers trim white space first and then demand that the whole rest fits, so
 * "12abc" gives the default and not 12. Trimmed text and split pieces are views into the caller's
 * text, which must outlive them.
 */
#include "src/config/config_parse.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "src/config/config_enums.h"

namespace game {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips one leading sign; from_chars takes '-' but never '+'.
bool TakeSign(std::string_view& t) {
    if (t.empty()) return false;
    if (t.front() == '+' || t.front() == '-') {
        const bool negative = t.front() == '-';
        t.remove_prefix(1);
        return negative;
    }
    return false;
}

std::optional<int32_t> TryInt(std::string_view text) {
    std::string_view t = TrimConfigSpace(text);
    const bool negative = TakeSign(t);
    // The sign is already gone here, so a digit must follow. Without this test from_chars would
    // take a second '-' itself and "+-5" would read as -5.
    if (t.empty() || !std::isdigit(static_cast<unsigned char>(t.front()))) return std::nullopt;
    // 64 bits hold the magnitude of the lowest value: "-2147483648" is read as 2147483648, which
    // no int32_t holds, and is negated before the range check.
    int64_t magnitude = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::string_view TrimConfigSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // The separator must not be empty: it would be found at start each time and the loop would
        // not end.
        start = at + separator.size();
    }
}

int32_t ParseConfigInt(std::string_view text) {
    return TryInt(text).value_or(0);
}

float ParseConfigFloat(std::string_view text) {
    std::string_view t = TrimConfigSpace(text);
    const bool negative = TakeSign(t);
    // A number starts with a digit or a point; this also keeps "inf" and "nan" out.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.'))
        return 0.0f;
    float value = 0.0f;
    auto [end, ec] =
        std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return 0.0f;
    return negative ? -value : value;
}

bool ParseConfigBool(std::string_view text) {
    return EqualsNoCase(TrimConfigSpace(text), "true");
}

std::optional<int> ParseEnumValue(std::string_view text,
                                  const std::pair<std::string_view, int>* members, size_t count) {
    const std::string_view t = TrimConfigSpace(text);
    // Names are compared first and in exact letter case. Failing that, a number counts only if
    // some member has that value: with members of values 0 and 2, "2" gives 2 and "7" gives none.
    for (size_t i = 0; i < count; ++i)
        if (members[i].first == t) return members[i].second;
    if (auto number = TryInt(t)) {
        for (size_t i = 0; i < count; ++i)
            if (members[i].second == *number) return *number;
    }
    return std::nullopt;
}

}  // namespace game
