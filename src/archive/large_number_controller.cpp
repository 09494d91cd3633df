/*
 * Does arithmetic, parsing and display for amounts stored as groups of three decimal digits,
 * lowest group first, so index i counts units of 1000^i. Amounts enter from a double, from
 * comma-separated cache text or from value^letter template text, and leave as cache text, short
 * display text or a double. The in-place operations change their first argument, while Addition,
 * Subtraction and Multiplication work on a copy. Carrying, borrowing and comparing rely on each
 * group below the top one lying in 0..999.
 */
#include "src/archive/large_number_controller.h"

#include <array>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {
namespace {

// The index is the power of 1000, so K is 1000 and M is 1000000; the lookup tables below are built
// from this order. Cache text holds positions without letters, so reordering the letters would
// change what such text means.
constexpr std::array<const char*, LargeNumberController::kGroups> kLetters = {
    "@", "K", "M", "G", "T", "P", "E", "Z", "Y", "B", "N", "D"};

// Reads a group that isn't there as 0, so numbers of different lengths can be combined.
int GroupAt(const LargeNumber& n, size_t i) {
    return i < n.size() ? n[i].UnitNumber : 0;
}

// Accepts only text that is an integer from end to end: "12a", "+5", an empty text and values
// outside int fail, "-5" passes. After a failure out may still have been written, so callers must
// drop it.
bool ParseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Keeps empty parts: "1,,2" gives three, and an empty text gives one empty part, which the callers
// then reject. The parts are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

const std::map<int, std::string>& LargeNumberController::Dic_UnitKeySort() {
    static const auto table = [] {
        std::map<int, std::string> t;
        for (int i = 0; i < kGroups; ++i)
            t[i] = kLetters[i];
        return t;
    }();
    return table;
}

const std::map<std::string, int>& LargeNumberController::Dic_UnitValueSort() {
    static const auto table = [] {
        std::map<std::string, int> t;
        for (int i = 0; i < kGroups; ++i)
            t[kLetters[i]] = i;
        return t;
    }();
    return table;
}

// Maps a letter to its power of ten, three per group: "@" is 0, K is 3, M is 6.
const std::map<std::string, int>& LargeNumberController::Dic_UnitPower() {
    static const auto table = [] {
        std::map<std::string, int> t;
        for (int i = 0; i < kGroups; ++i)
            t[kLetters[i]] = i * 3;
        return t;
    }();
    return table;
}

LargeNumber LargeNumberController::Create() {
    LargeNumber n(kGroups);
    for (int i = 0; i < kGroups; ++i)
        n[i].UnitSymbol = kLetters[i];
    return n;
}

// Only ever lengthens the number, with zero groups, and stops at kGroups because there are no
// letters beyond that.
void LargeNumberController::Widen(LargeNumber& a, size_t groups) {
    groups = std::min<size_t>(groups, kGroups);
    while (a.size() < groups)
        a.push_back({kLetters[a.size()], 0, 0});
}

// Rounds to a whole number and peels off three digits at a time: 1234567 becomes 567, 234, 1. NaN
// and infinity give zero.
LargeNumber LargeNumberController::ToScientificCountForFloat(double num) {
    LargeNumber n = Create();
    if (!std::isfinite(num)) return n;
    double rest = std::nearbyint(std::fabs(num));
    int highest = 0;
    for (int i = 0; i < kGroups; ++i) {
        const bool top = i == kGroups - 1;
        // The last group takes all that remains, as no group follows it, and is capped at the int
        // maximum so that the cast stays defined.
        const double part = top ? rest : std::fmod(rest, 1000.0);
        n[i].UnitNumber = static_cast<int>(std::min(part, 2147483647.0));
        if (n[i].UnitNumber != 0) highest = i;
        rest = std::floor(rest / 1000.0);
    }
    if (num < 0) n[highest].UnitNumber = -n[highest].UnitNumber;
    return n;
}

// The position of a value decides its letter, and the result has just as many groups as the text.
// One bad group discards the whole text and gives an empty number, which compares as zero.
LargeNumber LargeNumberController::ToScientificCountForCache(std::string_view text) {
    const auto parts = Split(text, ',');
    if (parts.size() > static_cast<size_t>(kGroups)) {
        engine::Log::Error("large number \"{}\" has {} groups, more than {}", text, parts.size(),
                           kGroups);
        return {};
    }
    LargeNumber n;
    for (size_t i = 0; i < parts.size(); ++i) {
        int v = 0;
        if (!ParseInt(parts[i], v)) {
            engine::Log::Error("large number \"{}\": group {} \"{}\" is no integer", text, i,
                               parts[i]);
            return {};
        }
        n.push_back({kLetters[i], v, 0});
    }
    return n;
}

// Groups may come in any order and missing ones stay 0: "5^K.20^@" sets K to 5 and "@" to 20. With
// random set, each group is drawn on its own from its written value.
LargeNumber LargeNumberController::ToScientificCountForTemp(std::string_view text, bool random) {
    LargeNumber n = Create();
    std::set<std::string> seen;
    for (std::string_view part : Split(text, '.')) {
        const size_t caret = part.find('^');
        int v = 0;
        const std::string letter(caret == std::string_view::npos ? "" : part.substr(caret + 1));
        const auto index = Dic_UnitValueSort().find(letter);
        if (caret == std::string_view::npos || !ParseInt(part.substr(0, caret), v) ||
            index == Dic_UnitValueSort().end() || !seen.insert(letter).second) {
            engine::Log::Error(
                "large number \"{}\": group \"{}\" is not value^letter with a "
                "letter of its own",
                text, part);
            // Returns a fresh zero number, not n, which may already hold groups read before the
            // bad one.
            return Create();
        }
        n[index->second].UnitNumber = random ? engine::Random::Range(0, v) : v;
    }
    return n;
}

std::string LargeNumberController::ToCacheText(const LargeNumber& n) {
    std::string out;
    for (size_t i = 0; i < n.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(n[i].UnitNumber);
    }
    return out;
}

// Shows the highest positive group, with the group below it as decimals that are cut, not rounded:
// 567, 234, 1 reads "1.234M". A number without a positive group reads "0".
std::string LargeNumberController::ToText(const LargeNumber& n) {
    int g = -1;
    for (int i = static_cast<int>(n.size()) - 1; i >= 0; --i)
        if (n[i].UnitNumber > 0) {
            g = i;
            break;
        }
    if (g < 0) return "0";
    std::string s = std::to_string(n[g].UnitNumber);
    if (g > 0 && n[g - 1].UnitNumber > 0) {
        const std::string head = s + ".";
        char digits[16];
        // Padding to three digits keeps the place value: 5 below 1K must read "1.005K", not
        // "1.5K".
        std::snprintf(digits, sizeof digits, "%03d", n[g - 1].UnitNumber % 1000);
        std::string tail = digits;
        for (;;) {
            // Cuts decimals until head and tail fit in five characters, then drops trailing zeros
            // but keeps one digit: 12 and 050 give "12.05", 1 and 200 give "1.2".
            if (head.size() + tail.size() > 5) {
                tail.pop_back();
            } else if (tail.size() > 1 && tail.back() == '0') {
                tail.pop_back();
            } else {
                break;
            }
        }
        s = head + tail;
    }
    const std::string& letter = kLetters[static_cast<size_t>(g)];
    if (letter != "@") s += letter;
    return s;
}

std::string LargeNumberController::ScientificCountToText(std::string* label, const LargeNumber& n) {
    std::string text = ToText(n);
    if (label) *label = text;
    return text;
}

// The highest group that differs decides, so a group above 999 misleads it: 1500, 0 compares below
// 0, 1.
int LargeNumberController::CompareTheSize(const LargeNumber& a, const LargeNumber& b) {
    for (int i = kGroups - 1; i >= 0; --i) {
        const int x = GroupAt(a, static_cast<size_t>(i)), y = GroupAt(b, static_cast<size_t>(i));
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

int LargeNumberController::CompareTheSize(const LargeNumber& a, int b) {
    return CompareTheSize(a, ToScientificCountForFloat(b));
}

LargeNumber& LargeNumberController::AddBalance(LargeNumber& a, const LargeNumber& b) {
    Widen(a, b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const int v = a[i].UnitNumber + GroupAt(b, i);
        // A carry of 1 is enough, since 999 + 999 + 1 is 1999. The last group has nowhere to carry
        // to and may pass 999.
        if (v >= 1000 && i + 1 < a.size()) {
            a[i + 1].UnitNumber += 1;
            a[i].UnitNumber = v - 1000;
        } else {
            a[i].UnitNumber = v;
        }
    }
    return a;
}

LargeNumber LargeNumberController::Addition(LargeNumber a, const LargeNumber& b) {
    AddBalance(a, b);
    return a;
}

// Gives the exact difference only when a is at least b; floorTopAtZero matters just when the top
// group falls short.
LargeNumber& LargeNumberController::Subtract(LargeNumber& a, const LargeNumber& b,
                                             bool floorTopAtZero) {
    Widen(a, b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const bool hasNext = i + 1 < a.size();
        const int bi = GroupAt(b, i);
        if (bi > 0) {
            int v = a[i].UnitNumber - bi;
            if (v < 0) {
                if (hasNext) {
                    a[i + 1].UnitNumber -= 1;
                    v += 1000;
                } else if (floorTopAtZero) {
                    v = 0;
                } else {
                    continue;  // the top group stays as it was
                }
            }
            // Reached by a group that b leaves alone but a borrow from below made negative, so the
            // borrow moves on: 0, 0, 1 minus 1 becomes 999, 999, 0.
            a[i].UnitNumber = v;
        } else if (a[i].UnitNumber < 0 && hasNext) {
            a[i + 1].UnitNumber -= 1;
            a[i].UnitNumber += 1000;
        }
    }
    return a;
}

LargeNumber& LargeNumberController::SubBalance(LargeNumber& a, const LargeNumber& b) {
    return Subtract(a, b, false);
}

LargeNumber LargeNumberController::Subtraction(LargeNumber a, const LargeNumber& b) {
    SubBalance(a, b);
    return a;
}

LargeNumber& LargeNumberController::DebitSubtract(LargeNumber& a, const LargeNumber& b) {
    return Subtract(a, b, true);
}

// Scales each group by itself, then moves fractions down and carries up. For 500, 1 times 1.5 the
// groups become 750 and 1.5; the half is worth 500 below, so the result is 250, 2.
LargeNumber& LargeNumberController::MultiplyBalance(LargeNumber& a, float f) {
    // All groups are cleared first because the second pass adds carries to a group before reaching
    // it.
    for (size_t i = a.size(); i-- > 0;) {
        a[i].number = static_cast<float>(a[i].UnitNumber) * f;
        a[i].UnitNumber = 0;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // One decimal kept: m the whole part, t its first decimal digit.
        const long long tenths =
            std::llround(std::nearbyint(static_cast<double>(a[i].number) * 10));
        const long long m = tenths / 10;
        const int t = static_cast<int>(tenths % 10);
        const bool hasNext = i + 1 < a.size();
        if (i == 0) {
            if (hasNext) a[1].UnitNumber += static_cast<int>(m / 1000);
            a[0].UnitNumber += static_cast<int>(hasNext ? m % 1000 : m);
            continue;
        }
        // Nothing lies above the top group, so an overflow there sticks at 999 and leaves the
        // group below unchanged.
        if (!hasNext && m >= 1000) {
            a[i].UnitNumber = 999;
            continue;
        }
        if (hasNext) a[i + 1].UnitNumber += static_cast<int>(m / 1000);
        // One tenth of this group is 100 of the group below. Including that lower group also
        // brings it back under 1000 if carries pushed it over.
        const long long c = (m % 1000) * 1000 + t * 100 + a[i - 1].UnitNumber;
        a[i].UnitNumber += static_cast<int>(c / 1000);
        a[i - 1].UnitNumber = static_cast<int>(c % 1000);
    }
    return a;
}

LargeNumber LargeNumberController::Multiplication(LargeNumber a, float f) {
    MultiplyBalance(a, f);
    return a;
}

float LargeNumberController::AnalysisPowerForString(std::string_view text) {
    const size_t caret = text.find('^');
    int v = 0;
    const auto power = caret == std::string_view::npos
                           ? Dic_UnitPower().end()
                           : Dic_UnitPower().find(std::string(text.substr(caret + 1)));
    if (power == Dic_UnitPower().end() || !ParseInt(text.substr(0, caret), v)) {
        engine::Log::Error("large number group \"{}\" is not value^letter", text);
        return 0;
    }
    return static_cast<float>(v * std::pow(10.0, power->second));
}

// Returns the power of ten of the unit, so 1500 gives 3. The answer 38 means that no unit fits:
// zero, negative or non-finite input, values up to 0.1, and 10^36 or more.
int LargeNumberController::GetUnitNumber(double num) {
    if (!(num > 0) || !std::isfinite(num)) return 38;
    const int e = static_cast<int>(std::trunc(std::log10(num)));
    for (int i = 0; i < kGroups; ++i)
        if (i * 3 <= e && e < i * 3 + 3) return i * 3;
    return 38;
}

std::string LargeNumberController::GetUnitSymbol(double num) {
    const int power = GetUnitNumber(num);
    // 38 is no multiple of 3, which is how the no-unit answer reaches the infinity sign.
    return power % 3 == 0 && power / 3 < kGroups ? kLetters[static_cast<size_t>(power / 3)] : "∞";
}

// The magnitude picks the unit and newNum keeps the sign: -1500 gives -1.5 and 3. Zero gives 0
// with power 38.
void LargeNumberController::AnalysisPowerForInt(double num, double& newNum, int& power) {
    power = GetUnitNumber(std::fabs(num));
    newNum = num / std::pow(10.0, power);
}

// Index of the next larger unit, so "K" gives 2; -1 for an unknown letter and for the last one.
int LargeNumberController::GetNewUnitSortNumber(std::string_view letter) {
    const auto it = Dic_UnitValueSort().find(std::string(letter));
    if (it == Dic_UnitValueSort().end() || it->second + 1 >= kGroups) return -1;
    return it->second + 1;
}

std::string LargeNumberController::GetNewUnitSortSymbol(std::string_view letter) {
    const int next = GetNewUnitSortNumber(letter);
    return next < 0 ? std::string() : kLetters[static_cast<size_t>(next)];
}

// Works from the top group down: 567, 234, 1 runs through 1 and 1234 to 1234567. Large amounts are
// rounded to double precision.
double LargeNumberController::ToDouble(const LargeNumber& n) {
    double v = 0;
    for (size_t i = n.size(); i-- > 0;)
        v = v * 1000 + n[i].UnitNumber;
    return v;
}

}  // namespace game
