/*
 * Maps between the result kinds, their names in the protocol and the alternatives of BridgeValue.
 * The variant has no alternative of its own for a null text: std::monostate serves both for that
 * and for no result. A new kind therefore needs a case in each switch and an entry in the name
 * lookup's list.
 */
#include "engine/platform/bridge_value.h"

#include "engine/core/format.h"

namespace engine {

std::string_view BridgeResultName(BridgeResult kind) {
    switch (kind) {
        case BridgeResult::None:
            return "none";
        case BridgeResult::Bool:
            return "bool";
        case BridgeResult::Int:
            return "int";
        case BridgeResult::Float:
            return "float";
        case BridgeResult::Long:
            return "long";
        case BridgeResult::Text:
            return "text";
    }
    // Reached only when the enum holds a number outside its named kinds, for example after a cast.
    return "none";
}

std::optional<BridgeResult> BridgeResultFromName(std::string_view name) {
    // Searching through BridgeResultName keeps the spellings in one place. The match is exact, so
    // "Bool" finds nothing.
    for (BridgeResult k : {BridgeResult::None, BridgeResult::Bool, BridgeResult::Int,
                           BridgeResult::Float, BridgeResult::Long, BridgeResult::Text})
        if (BridgeResultName(k) == name) return k;
    return std::nullopt;
}

BridgeValue DefaultBridgeValue(BridgeResult kind) {
    switch (kind) {
        case BridgeResult::None:
            return {};
        case BridgeResult::Bool:
            return false;
        case BridgeResult::Int:
            // The explicit type selects the variant's alternative; the long case below needs
            // int64_t for the same reason, or BridgeValueIs would reject the default.
            return int32_t{0};
        case BridgeResult::Float:
            return 0.0f;
        case BridgeResult::Long:
            return int64_t{0};
        case BridgeResult::Text:
            // The default text is an empty string, not the null text that an empty variant stands
            // for.
            return std::string();
    }
    return {};
}

bool BridgeValueIs(const BridgeValue& value, BridgeResult kind) {
    switch (kind) {
        case BridgeResult::None:
            return std::holds_alternative<std::monostate>(value);
        case BridgeResult::Bool:
            return std::holds_alternative<bool>(value);
        case BridgeResult::Int:
            return std::holds_alternative<int32_t>(value);
        case BridgeResult::Float:
            return std::holds_alternative<float>(value);
        case BridgeResult::Long:
            return std::holds_alternative<int64_t>(value);
        case BridgeResult::Text:
            // Null is a valid text, so an empty variant matches both Text and None.
            return std::holds_alternative<std::string>(value) ||
                   std::holds_alternative<std::monostate>(value);
    }
    return false;
}

std::string BridgeValueText(const BridgeValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return Format("{}", f); }
        // The suffix tells a long 5 ("5L") from an int 5, just as the quotes below tell the text
        // "null" from a null value.
        std::string operator()(int64_t l) const { return std::to_string(l) + "L"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
