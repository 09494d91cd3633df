#pragma once
// The parameters of an analytics event: text keys to values, in insertion order.
//   AnalyticsParams p{{"chapter", 3}, {"from", "losepanel"}};
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// An event value; enum values are passed by their member name.
class AnalyticsValue {
  public:
    AnalyticsValue(int32_t v) : v_(v) {}
    AnalyticsValue(int64_t v) : v_(v) {}
    AnalyticsValue(bool v) : v_(v) {}
    AnalyticsValue(float v) : v_(v) {}
    AnalyticsValue(double v) : v_(v) {}
    AnalyticsValue(std::string v) : v_(std::move(v)) {}
    AnalyticsValue(const char* v) : v_(std::string(v ? v : "")) {}
    AnalyticsValue(std::string_view v) : v_(std::string(v)) {}

    // Default text form: whole numbers in decimal, "True"/"False", shortest round-trip
    // decimals, texts as they are.
    std::string ToText() const;
    bool operator==(const AnalyticsValue&) const = default;

  private:
    std::variant<int32_t, int64_t, bool, float, double, std::string> v_;
};

class AnalyticsParams {
  public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParams() = default;
    AnalyticsParams(std::initializer_list<Entry> entries);

    // Replaces the value of an existing key in place, else appends.
    void Set(std::string key, AnalyticsValue value);
    bool Contains(std::string_view key) const;
    const AnalyticsValue* Find(std::string_view key) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const AnalyticsParams&) const = default;

    // The bridge's text: key,value,key,value (no trailing comma; empty for no entries).
    std::string Flatten() const;
    // The desktop log's text: "key:value " per entry (trailing blank kept).
    std::string LogEntries() const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace game
