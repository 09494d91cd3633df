#pragma once
// Parameters of an analytics event: text keys with int, bool, float, double, text or
// enumeration values, kept in the order they were added.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace game {

class AnalyticsValue {
  public:
    using Variant = std::variant<int64_t, bool, float, double, std::string>;

    AnalyticsValue(bool v) : value_(v) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
        AnalyticsValue(I v)
        : value_(static_cast<int64_t>(v)) {}
    AnalyticsValue(float v) : value_(v) {}
    AnalyticsValue(double v) : value_(v) {}
    AnalyticsValue(const char* v) : value_(std::string(v)) {}
    AnalyticsValue(std::string v) : value_(std::move(v)) {}
    AnalyticsValue(std::string_view v) : value_(std::string(v)) {}
    // Enumeration values travel by member name (EnumName found next to the enumeration).
    template <class E>
    requires std::is_enum_v<E> AnalyticsValue(E v) : value_(std::string(EnumName(v))) {}

    // The default text form: ints in decimal, bools "True"/"False", numbers as their
    // shortest round-trip text, texts as they are.
    std::string ToText() const;
    const Variant& value() const { return value_; }
    bool operator==(const AnalyticsValue&) const = default;

  private:
    Variant value_;
};

using AnalyticsParam = std::pair<std::string, AnalyticsValue>;
using AnalyticsParams = std::vector<AnalyticsParam>;

// The desktop log's form: "key:value " per entry (trailing blank kept).
std::string LogEntries(const AnalyticsParams& parameters);

}  // namespace game
