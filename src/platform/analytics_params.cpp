/*
 * Turns analytics values into text, for the desktop log's line and for the platform's flattened
 * form.
 */
#include "src/platform/analytics_params.h"

#include <charconv>

namespace game {
namespace {

template <class F>
std::string Shortest(F v) {
    // Float and double keep their own type here: widening 0.1f to double first would print
    // 0.10000000149011612 instead of 0.1.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

struct TextOf {
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(float v) const { return Shortest(v); }
    std::string operator()(double v) const { return Shortest(v); }
    std::string operator()(const std::string& v) const { return v; }
};

}  // namespace

std::string AnalyticsValue::ToText() const {
    return std::visit(TextOf{}, value_);
}

std::string LogEntries(const AnalyticsParams& parameters) {
    std::string text;
    // The entries chapter 5 and ok true give "chapter:5 ok:True ".
    for (const auto& [key, value] : parameters)
        text += key + ":" + value.ToText() + " ";
    return text;
}

}  // namespace game
