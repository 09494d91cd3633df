#include "engine/platform/bridge_protocol.h"

#include <limits>

namespace engine::bridge_protocol {

using nlohmann::json;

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
        if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (n >= std::numeric_limits<int32_t>::min() &&
                n <= std::numeric_limits<int32_t>::max())
                return BridgeValue(static_cast<int32_t>(n));
        }
    } else if (kind == "float") {
        if (v.is_number()) return BridgeValue(v.get<float>());
    } else if (kind == "long") {
        if (v.is_number_integer()) return BridgeValue(v.get<int64_t>());
    }
    return std::nullopt;
}

std::string EncodeCall(int64_t id, std::string_view className, std::string_view method,
                       const BridgeArgs& args, BridgeResult result) {
    json line;
    line["id"] = id;
    line["class"] = className;
    line["call"] = method;
    line["args"] = json::array();
    for (const auto& a : args)
        line["args"].push_back(EncodeValue(a));
    line["result"] = BridgeResultName(result);
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EncodeFindClass(int64_t id, std::string_view className) {
    return json{{"id", id}, {"find", className}}.dump(-1, ' ', false,
                                                      json::error_handler_t::replace);
}

PeerLine ParsePeerLine(std::string_view line) {
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) return Malformed{"not JSON"};
    if (!j.is_object()) return Malformed{"not a JSON object"};
    if (j.contains("reply")) {
        const json& id = j["reply"];
        if (!id.is_number_integer()) return Malformed{"\"reply\" is not a whole number"};
        if (!j.contains("value")) return Malformed{"a reply without \"value\""};
        return Reply{id.get<int64_t>(), j["value"]};
    }
    if (j.contains("callback")) {
        const json& name = j["callback"];
        if (!name.is_string() || name.get<std::string>().empty())
            return Malformed{"\"callback\" is not a method name"};
        Callback c{name.get<std::string>(), std::nullopt};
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
            return BridgeValue();
        case BridgeResult::Bool:
            if (value.is_boolean()) return BridgeValue(value.get<bool>());
            break;
        case BridgeResult::Int:
            if (value.is_number_integer()) {
                const auto n = value.get<int64_t>();
                if (n >= std::numeric_limits<int32_t>::min() &&
                    n <= std::numeric_limits<int32_t>::max())
                    return BridgeValue(static_cast<int32_t>(n));
            }
            break;
        case BridgeResult::Float:
            if (value.is_number()) return BridgeValue(value.get<float>());
            break;
        case BridgeResult::Long:
            if (value.is_number_integer()) return BridgeValue(value.get<int64_t>());
            break;
        case BridgeResult::Text:
            if (value.is_string()) return BridgeValue(value.get<std::string>());
            if (value.is_null()) return BridgeValue();
            break;
    }
    return std::nullopt;
}

}  // namespace engine::bridge_protocol
