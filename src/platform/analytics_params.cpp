#include "src/platform/analytics_params.h"

#include <charconv>

namespace game {

namespace {
template <class F>
std::string ShortestText(F value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
}  // namespace

std::string AnalyticsValue::ToText() const {
    struct Visitor {
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(float v) const { return ShortestText(v); }
        std::string operator()(double v) const { return ShortestText(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, v_);
}

AnalyticsParams::AnalyticsParams(std::initializer_list<Entry> entries) {
    for (const auto& e : entries)
        Set(e.first, e.second);
}

void AnalyticsParams::Set(std::string key, AnalyticsValue value) {
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool AnalyticsParams::Contains(std::string_view key) const {
    return Find(key) != nullptr;
}

const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

std::string AnalyticsParams::Flatten() const {
    std::string text;
    for (const auto& [key, value] : entries_)
        text += key + "," + value.ToText() + ",";
    if (!text.empty()) text.pop_back();
    return text;
}

std::string AnalyticsParams::LogEntries() const {
    std::string text;
    for (const auto& [key, value] : entries_)
        text += key + ":" + value.ToText() + " ";
    return text;
}

}  // namespace game
