#pragma once
// The line protocol of the bridge peer: one JSON object per line, each way.
//
// Game to peer:
//   {"id":4,"class":"com.orlogame.UBridge","call":"ShowBanner",
//    "args":[{"bool":false},{"text":"Banner"}],"result":"none"}
//   {"id":1,"find":"com.orlogame.AppActivity"}                      (answered with a bool)
// Arguments are tagged with their kind: "bool", "int", "float", "long", "text"
// ({"text":null} is a null text). A call whose "result" is not "none" waits for
//   {"reply":4,"value":true}
// Peer to game, at any time:
//   {"callback":"callback_didShowAdWithTag","arg":"Interstitial"}   ("arg" absent: none)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/platform/bridge_value.h"

namespace engine::bridge_protocol {

std::string EncodeCall(int64_t id, std::string_view className, std::string_view method,
                       const BridgeArgs& args, BridgeResult result);
std::string EncodeFindClass(int64_t id, std::string_view className);

nlohmann::json EncodeValue(const BridgeValue& value);
// A tagged argument back to a value; none when it is not one.
std::optional<BridgeValue> DecodeValue(const nlohmann::json& tagged);

struct Reply {
    int64_t id = 0;
    nlohmann::json value;
};
struct Callback {
    std::string method;
    std::optional<std::string> argument;
};
struct Malformed {
    std::string reason;
};
using PeerLine = std::variant<Reply, Callback, Malformed>;

// Reads one line from the peer.
PeerLine ParsePeerLine(std::string_view line);

// A reply value as the kind the caller waits for; none when it is another kind.
std::optional<BridgeValue> ReplyValue(const nlohmann::json& value, BridgeResult kind);

}  // namespace engine::bridge_protocol
