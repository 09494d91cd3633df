/*
 * Turns bridge calls into single JSON lines and the peer's lines back into typed values. Outgoing
 * arguments carry a tag for their kind, whereas a reply's value is bare, so ParsePeerLine passes
 * it on as raw JSON and ReplyValue reads it once the caller supplies the expected kind. Bad input
 * from the peer comes back as Malformed or an empty optional instead of an exception. Numbers pass
 * through shared range checks, so a value that does not fit is refused and not cut down.
 */
#include "engine/platform/bridge_protocol.h"

#include <cmath>
#include <limits>

namespace engine::bridge_protocol {

using nlohmann::json;

namespace {
// JSON keeps numbers past int64 as unsigned (and float ranges past float): read them
// only when they fit, never wrapped or turned into infinity.
std::optional<int64_t> WholeNumber(const json& v) {
    // Unsigned is tested first because the library's is_number_integer is true for unsigned
    // numbers too. 9223372036854775808, one past the int64 maximum, gives none here instead of
    // turning negative.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
}
std::optional<int32_t> SmallWholeNumber(const json& v) {
    const auto n = WholeNumber(v);
    // 3000000000 fits int64 but not int32, so it is refused here while a "long" accepts it.
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*n);
}
std::optional<float> FloatNumber(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const auto d = v.get<double>();
    // Written as a negated comparison so that NaN fails as well. 1e39 is refused as too large for
    // a float, while a whole number such as 3 is accepted.
    if (!(std::abs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}
}  // namespace

json EncodeValue(const BridgeValue& value) {
    struct Visitor {
        json operator()(std::monostate) const { return {{"text", nullptr}}; }
        json operator()(bool b) const { return {{"bool", b}}; }
        json operator()(int32_t i) const { return {{"int", i}}; }
        json operator()(float f) const { return {{"float", f}}; }
        json operator()(int64_t l) const { return {{"long", l}}; }
        json operator()(const std::string& s) const { return {{"text", s}}; }
    };
    return std::visit(Visitor{}, value);
}

std::optional<BridgeValue> DecodeValue(const json& tagged) {
    // Exactly one key is required, which also guarantees that begin() points at an entry.
    if (!tagged.is_object() || tagged.size() != 1) return std::nullopt;
    const auto first = tagged.begin();
    const std::string& kind = first.key();
    const json& v = first.value();
    if (kind == "text") {
        if (v.is_null()) return BridgeValue();
        if (v.is_string()) return BridgeValue(v.get<std::string>());
    } else if (kind == "bool") {
        if (v.is_boolean()) return BridgeValue(v.get<bool>());
    } else if (kind == "int") {
        // A known tag with a value of the wrong type, such as 3.5 under "int", falls through to
        // the final nullopt.
        if (const auto n = SmallWholeNumber(v)) return BridgeValue(*n);
    } else if (kind == "float") {
        if (const auto f = FloatNumber(v)) return BridgeValue(*f);
    } else if (kind == "long") {
        if (const auto n = WholeNumber(v)) return BridgeValue(*n);
    }
    return std::nullopt;
}

std::string EncodeCall(int64_t id, std::string_view className, std::string_view method,
                       const BridgeArgs& args, BridgeResult result) {
    json line;
    line["id"] = id;
    line["class"] = className;
    line["call"] = method;
    // Set up front so that a call without arguments sends an empty array and not a missing key.
    line["args"] = json::array();
    for (const auto& a : args)
        line["args"].push_back(EncodeValue(a));
    line["result"] = BridgeResultName(result);
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
    // the framing holds. Invalid UTF-8 is replaced, since the default handler would throw.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EncodeFindClass(int64_t id, std::string_view className) {
    return json{{"id", id}, {"find", className}}.dump(-1, ' ', false,
                                                      json::error_handler_t::replace);
}

PeerLine ParsePeerLine(std::string_view line) {
    // With exceptions turned off, a syntax error yields a discarded value, which is checked next.
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) return Malformed{"not JSON"};
    if (!j.is_object()) return Malformed{"not a JSON object"};
    if (j.contains("reply")) {
        const auto id = WholeNumber(j["reply"]);
        if (!id) return Malformed{"\"reply\" is not a whole number in range"};
        // Only the key's presence is checked, because the expected kind is not known here; a null
        // value passes.
        if (!j.contains("value")) return Malformed{"a reply without \"value\""};
        return Reply{*id, j["value"]};
    }
    if (j.contains("callback")) {
        const json& name = j["callback"];
        if (!name.is_string() || name.get<std::string>().empty())
            return Malformed{"\"callback\" is not a method name"};
        Callback c{name.get<std::string>(), std::nullopt};
        // A missing "arg" and a null one both leave the argument unset, while an empty string
        // counts as an argument.
        if (j.contains("arg")) {
            const json& arg = j["arg"];
            if (arg.is_string())
                c.argument = arg.get<std::string>();
            else if (!arg.is_null())
                return Malformed{"\"arg\" is not a text"};
        }
        return c;
    }
    return Malformed{"neither \"reply\" nor \"callback\""};
}

std::optional<BridgeValue> ReplyValue(const json& value, BridgeResult kind) {
    switch (kind) {
        case BridgeResult::None:
            // The caller expects nothing, so whatever the peer sent is ignored and the reply
            // cannot fail.
            return BridgeValue();
        case BridgeResult::Bool:
            if (value.is_boolean()) return BridgeValue(value.get<bool>());
            break;
        case BridgeResult::Int:
            if (const auto n = SmallWholeNumber(value)) return BridgeValue(*n);
            break;
        case BridgeResult::Float:
            if (const auto f = FloatNumber(value)) return BridgeValue(*f);
            break;
        case BridgeResult::Long:
            if (const auto n = WholeNumber(value)) return BridgeValue(*n);
            break;
        case BridgeResult::Text:
            if (value.is_string()) return BridgeValue(value.get<std::string>());
            // A null text becomes the empty alternative, which keeps it distinct from an empty
            // string.
            if (value.is_null()) return BridgeValue();
            break;
    }
    return std::nullopt;
}

}  // namespace engine::bridge_protocol
