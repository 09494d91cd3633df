/*
 * Builds the strings shown on labels and reads colours and JSON members leniently. A label's text
 * passes through GetRandomString, which picks one variant, and TextToShow, which turns escaped
 * line breaks into real ones; times and numbers are formatted separately and written directly. The
 * JSON readers share MemberText, and the numeric ones go on through ParseNumber, so that a missing
 * or unreadable value ends in the caller's catchKey.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "src/config/string_template.h"
#include "src/shooting/sk_tools.h"

namespace game {
namespace {

constexpr std::string_view kVariantSeparator = "|||";

// The sign stays outside the padding, so 5 gives "05", -5 gives "-05" and 123 stays "123".
std::string Pad2(long long v) {
    const std::string digits = std::to_string(v < 0 ? -v : v);
    return (v < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

// The shortest text that reads back as the same float ("12.5", "500").
std::string PlainNumber(float number) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(number);
}

// One decimal, halves away from zero ("0.0" format).
std::string OneDecimal(double v) {
    // Rounding first settles ties: 1.25 becomes 13 tenths and prints "1.3", where printf alone may
    // print "1.2".
    const double rounded = std::round(v * 10.0) / 10.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. what must not be empty, as an empty match is found at every position.
std::string ReplaceAll(std::string s, std::string_view what, std::string_view with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

// An absent, null or nested member yields nothing. Strings come back without quotes and other
// scalars as JSON text, so 12 and "12" look alike to the callers.
std::optional<std::string> MemberText(const engine::Json& data, const std::string& key) {
    if (!data.is_object()) return std::nullopt;
    const auto it = data.find(key);
    if (it == data.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_structured()) return std::nullopt;
    return it->dump();
}

template <class T>
T ParseNumber(const engine::Json& data, const std::string& key, T catchKey) {
    const auto text = MemberText(data, key);
    if (!text) return catchKey;
    T value{};
    const char* first = text->data();
    const char* last = first + text->size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be used up: "12.5" read as int stops at the dot and yields catchKey, as
    // do empty and out-of-range text.
    return ec == std::errc() && end == last ? value : catchKey;
}

}  // namespace

// "a|||b" splits into "a" and "b"; neighbouring separators give an empty variant. With random
// false the text comes back whole, separators included.
std::string SKTools::GetRandomString(const std::string& str, bool random) {
    if (!random) return str;
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = str.find(kVariantSeparator); at != std::string::npos;
         at = str.find(kVariantSeparator, from)) {
        pieces.push_back(str.substr(from, at - from));
        from = at + kVariantSeparator.size();
    }
    // The rest after the last separator, or the whole text if there is none, so GetRandom gets at
    // least one piece.
    pieces.push_back(str.substr(from));
    return GetRandom(pieces);
}

std::string SKTools::TextToShow(const std::string& value, bool random) {
    return ReplaceAll(GetRandomString(value, random), "\\n", "\n");
}

void SKTools::SetText(engine::Text* text, const std::string& value, bool random) {
    if (text) text->SetText(TextToShow(value, random));
}

void SKTools::SetText(engine::GameObject* object, const std::string& value, bool random) {
    if (object) SetText(object->GetComponent<engine::Text>(), value, random);
}

// An unknown key leaves the label's present text in place.
void SKTools::SetTextFromTemp(engine::Text* text, const std::string& key, bool random) {
    if (!text) return;
    if (const auto row = StringTemplate::Tem(key)) SetText(text, row->text, random);
}

void SKTools::SetTextFromTemp(engine::GameObject* object, const std::string& key, bool random) {
    if (object) SetTextFromTemp(object->GetComponent<engine::Text>(), key, random);
}

std::string SKTools::TimeText(const std::string& preFix, float time) {
    // llround has no defined result for infinities and NaN.
    if (!std::isfinite(time)) time = 0.0f;
    // Whole seconds toward zero, like the minutes and seconds parts of a time span.
    const long long totalSeconds = std::llround(static_cast<double>(time) * 1000.0) / 1000;
    // Minutes wrap at the hour: 3725.9 gives 3725 seconds and "02:05".
    return preFix + Pad2((totalSeconds / 60) % 60) + ":" + Pad2(totalSeconds % 60);
}

void SKTools::SetTimeText(engine::Text* text, const std::string& preFix, float time) {
    if (text) text->SetText(TimeText(preFix, time));
}

// 1500 shows as "1.5K" and 999.5 as "999.5"; negative numbers lie below the thresholds and are not
// shortened, so -2500 stays "-2500".
std::string SKTools::NumberText(float number, const std::string& preFix) {
    std::string shown;
    if (number >= 1e9f)
        shown = OneDecimal(number / 1e9) + "B";
    else if (number >= 1e6f)
        shown = OneDecimal(number / 1e6) + "M";
    else if (number >= 1e3f)
        shown = OneDecimal(number / 1e3) + "K";
    else
        shown = PlainNumber(number);
    // preFix is a pattern, not a plain prefix: "x{0}" gives "x1.5K", and without {0} the number
    // does not appear.
    return preFix.empty() ? shown : ReplaceAll(preFix, "{0}", shown);
}

void SKTools::SetNumberText(engine::Text* text, float number, const std::string& preFix) {
    if (text) text->SetText(NumberText(number, preFix));
}

// Splits num into newNum times ten to the power: 1234 gives 1.234 and 3. Because the logarithm is
// cut toward zero, 0.05 gives 0.5 and -1, so newNum can lie below 1.
void SKTools::ToScientificCount(double num, double& newNum, int& power) {
    if (num == 0.0 || !std::isfinite(num)) {
        // log10(0) has no whole part; zero (and a non-number) stay as they are.
        newNum = num;
        power = 0;
        return;
    }
    power = static_cast<int>(std::log10(std::fabs(num)));  // toward zero
    newNum = num / std::pow(10.0, power);
}

void SKTools::ToPower(double num, int oldpower, double& newNum) {
    newNum = num / std::pow(10.0, oldpower);
    // The text form uses E notation from 1E+15 up and below 1E-04.
    if (newNum != 0.0 && std::isfinite(newNum)) {
        // floor, unlike the cut in ToScientificCount, puts 0.00002 at -5 and so turns it into 0;
        // cutting would give -4 and let it through.
        const double exponent = std::floor(std::log10(std::fabs(newNum)));
        if (exponent >= 15.0 || exponent <= -5.0) newNum = 0.0;
    }
}

engine::Color SKTools::ColorHx16toRGB(const std::string& strHxColor) {
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static const Named kNames[] = {
        {"red", 0xFF0000},      {"cyan", 0x00FFFF},      {"blue", 0x0000FF},
        {"darkblue", 0x0000A0}, {"lightblue", 0xADD8E6}, {"purple", 0x800080},
        {"yellow", 0xFFFF00},   {"lime", 0x00FF00},      {"fuchsia", 0xFF00FF},
        {"white", 0xFFFFFF},    {"silver", 0xC0C0C0},    {"grey", 0x808080},
        {"black", 0x000000},    {"orange", 0xFFA500},    {"brown", 0xA52A2A},
        {"maroon", 0x800000},   {"green", 0x008000},     {"olive", 0x808000},
        {"navy", 0x000080},     {"teal", 0x008080},      {"aqua", 0x00FFFF},
        {"magenta", 0xFF00FF},
    };
    const engine::Color fallback = engine::Color::Blue();
    if (strHxColor.empty()) return fallback;
    if (strHxColor[0] != '#') {
        std::string lower = strHxColor;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const auto& n : kNames)
            if (lower == n.name) return engine::Color::Hex(n.rgb);
        return fallback;
    }
    const std::string hex = strHxColor.substr(1);
    // Checked before parsing because stoul throws when it finds no digit.
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return fallback;
    auto digit = [&](size_t i) {
        return static_cast<unsigned>(std::stoul(hex.substr(i, 1), nullptr, 16));
    };
    auto pair = [&](size_t i) {
        return static_cast<unsigned>(std::stoul(hex.substr(i, 2), nullptr, 16));
    };
    switch (hex.size()) {
        case 3:
        case 4: {
            // A digit times 17 doubles it, as f becomes ff: "#f80" gives 255, 136 and 0.
            const unsigned r = digit(0) * 17, g = digit(1) * 17, b = digit(2) * 17;
            const unsigned a = hex.size() == 4 ? digit(3) * 17 : 255;
            return engine::Color::Hex((r << 24) | (g << 16) | (b << 8) | a, true);
        }
        case 6:
        case 8: {
            const unsigned a = hex.size() == 8 ? pair(6) : 255;
            return engine::Color::Hex((pair(0) << 24) | (pair(2) << 16) | (pair(4) << 8) | a, true);
        }
        default:
            return fallback;
    }
}

template <>
std::string SKTools::JsonTryGetData<std::string>(const engine::Json& data, const std::string& key,
                                                 std::string catchKey) {
    auto text = MemberText(data, key);
    return text ? *text : catchKey;
}

// Accepts true and false as JSON literals or as strings in any letter case; a number such as 1
// yields catchKey.
template <>
bool SKTools::JsonTryGetData<bool>(const engine::Json& data, const std::string& key,
                                   bool catchKey) {
    auto text = MemberText(data, key);
    if (!text) return catchKey;
    std::string lower = *text;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return catchKey;
}

template <>
int SKTools::JsonTryGetData<int>(const engine::Json& data, const std::string& key, int catchKey) {
    return ParseNumber<int>(data, key, catchKey);
}

template <>
long SKTools::JsonTryGetData<long>(const engine::Json& data, const std::string& key,
                                   long catchKey) {
    return ParseNumber<long>(data, key, catchKey);
}

// Text is parsed straight to float, so a value beyond its range, such as 1e39, yields catchKey
// instead of infinity.
template <>
float SKTools::JsonTryGetData<float>(const engine::Json& data, const std::string& key,
                                     float catchKey) {
    return ParseNumber<float>(data, key, catchKey);
}

template <>
double SKTools::JsonTryGetData<double>(const engine::Json& data, const std::string& key,
                                       double catchKey) {
    return ParseNumber<double>(data, key, catchKey);
}

}  // namespace game
