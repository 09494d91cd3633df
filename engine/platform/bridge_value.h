#pragma once
// Values crossing the native bridge: its argument kinds (boolean, 32-bit int, 32-bit
// float, 64-bit long, text) and a null text. The same variant carries call results.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// std::monostate is the null text (or "no result").
using BridgeValue = std::variant<std::monostate, bool, int32_t, float, int64_t, std::string>;
using BridgeArgs = std::vector<BridgeValue>;

// The result a caller expects from a static call.
enum class BridgeResult { None, Bool, Int, Float, Long, Text };

// The kind's wire name ("bool", "int", "float", "long", "text"; "none" for no result).
std::string_view BridgeResultName(BridgeResult kind);
std::optional<BridgeResult> BridgeResultFromName(std::string_view name);
// The default answer of a kind: false, 0, 0, 0, empty text; monostate for None.
BridgeValue DefaultBridgeValue(BridgeResult kind);
// Whether the value holds the kind (a null or any text is a Text).
bool BridgeValueIs(const BridgeValue& value, BridgeResult kind);
// Readable form for logs: true, 3, 0.5, 12L, "text", null.
std::string BridgeValueText(const BridgeValue& value);

// Argument conversion for the call helpers of NativeBridge.
inline BridgeValue ToBridgeValue(bool v) {
    return v;
}
inline BridgeValue ToBridgeValue(int32_t v) {
    return v;
}
inline BridgeValue ToBridgeValue(float v) {
    return v;
}
inline BridgeValue ToBridgeValue(int64_t v) {
    return v;
}
inline BridgeValue ToBridgeValue(std::string v) {
    return v;
}
inline BridgeValue ToBridgeValue(const char* v) {
    return v ? BridgeValue(std::string(v)) : BridgeValue();
}
inline BridgeValue ToBridgeValue(std::string_view v) {
    return std::string(v);
}
inline BridgeValue ToBridgeValue(std::nullopt_t) {
    return {};
}
inline BridgeValue ToBridgeValue(const std::optional<std::string>& v) {
    return v ? BridgeValue(*v) : BridgeValue();
}

}  // namespace engine
