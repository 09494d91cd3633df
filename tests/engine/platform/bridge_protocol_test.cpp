/*
 * Pins the JSON line format spoken between the game and its bridge peer, with no socket involved.
 * An encoded call is compared as parsed JSON, so key order and spacing are free. The other way
 * round, a peer line is sorted into a reply, a callback or a malformed line, and a reply's raw
 * value is then checked against the result kind the caller expects. Values of the wrong type or
 * out of range are refused instead of converted.
 */
#include <gtest/gtest.h>

#include "engine/platform/bridge_protocol.h"

namespace bp = engine::bridge_protocol;
using engine::BridgeResult;
using engine::BridgeValue;
using nlohmann::json;

TEST(BridgeProtocol, CallsCarryTaggedArgumentsAndTheExpectedResult) {
    // The tag follows the C++ type, not the size of the number: int32_t goes out as int, int64_t
    // as long (1 << 40 is 1099511627776), and an empty BridgeValue as a null text.
    const std::string line = bp::EncodeCall(
        7, "com.orlogame.UBridge", "ShowGifAds",
        {int32_t{10}, int32_t{-2}, true, 0.5f, int64_t{1} << 40, std::string("tag"), BridgeValue()},
        BridgeResult::None);
    EXPECT_EQ(json::parse(line),
              json::parse(R"({"id":7,"class":"com.orlogame.UBridge","call":"ShowGifAds",
                 "args":[{"int":10},{"int":-2},{"bool":true},{"float":0.5},{"long":1099511627776},
                         {"text":"tag"},{"text":null}],"result":"none"})"));
    // A newline ends a message on the wire, so one inside an encoded call would cut it in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(BridgeProtocol, TaggedValuesRoundTripAndBadTagsAreRefused) {
    for (const BridgeValue& v :
         {BridgeValue(), BridgeValue(false), BridgeValue(int32_t{-5}), BridgeValue(2.25f),
          BridgeValue(int64_t{-9}), BridgeValue(std::string("a,b"))})
        EXPECT_EQ(bp::DecodeValue(bp::EncodeValue(v)), v) << engine::BridgeValueText(v);
    // Refused are a wrong JSON type, an unknown tag, two tags at once, a non-object and a number
    // its kind cannot hold: 3000000000 is above the int32 maximum 2147483647, and
    // 9223372036854775808 is one past the int64 maximum.
    for (const char* bad : {R"({"int":"3"})", R"({"int":3000000000})", R"({"bool":1})",
                            R"({"text":1})", R"({"kind":1})", R"({"int":1,"bool":true})", R"([1])",
                            // past the kinds' ranges: refused, never wrapped
                            R"({"int":18446744073709551615})", R"({"long":9223372036854775808})",
                            R"({"long":18446744073709551615})", R"({"float":1e300})"})
        EXPECT_FALSE(bp::DecodeValue(json::parse(bad))) << bad;
}

TEST(BridgeProtocol, PeerLinesAreRepliesCallbacksOrMalformed) {
    auto reply = std::get<bp::Reply>(bp::ParsePeerLine(R"({"reply":3,"value":true})"));
    EXPECT_EQ(reply.id, 3);
    EXPECT_EQ(reply.value, json(true));

    auto withArg = std::get<bp::Callback>(
        bp::ParsePeerLine(R"({"callback":"callback_didShowAdWithTag","arg":"x"})"));
    EXPECT_EQ(withArg.method, "callback_didShowAdWithTag");
    EXPECT_EQ(withArg.argument, "x");
    auto bare =
        std::get<bp::Callback>(bp::ParsePeerLine(R"({"callback":"callback_didInstallShortcut"})"));
    EXPECT_FALSE(bare.argument);
    // An explicit null argument reads the same as a missing one.
    auto nullArg = std::get<bp::Callback>(bp::ParsePeerLine(R"({"callback":"c","arg":null})"));
    EXPECT_FALSE(nullArg.argument);

    // A reply needs both a numeric id and a value, and a callback needs a non-empty text name. The
    // last id, 2^64 - 1, is valid JSON but still makes the line malformed.
    for (const char* bad :
         {"", "garbage", "[1,2]", "{}", R"({"reply":"3","value":1})", R"({"reply":3})",
          R"({"callback":42})", R"({"callback":""})", R"({"callback":"c","arg":5})",
          "{\"callback\":\"c\"", R"({"reply":18446744073709551615,"value":1})"})
        EXPECT_TRUE(std::holds_alternative<bp::Malformed>(bp::ParsePeerLine(bad))) << bad;
}

TEST(BridgeProtocol, ReplyValuesMustBeOfTheExpectedKind) {
    struct Case {
        const char* value;
        BridgeResult kind;
        std::optional<BridgeValue> expected;
    };
    // Kinds are not coerced: 1 is no bool and 30.5 no int. 8589934592 is 2^33, so only Long can
    // carry it. A null for Text is a valid empty value, unlike nullopt, which marks a refused
    // reply.
    const Case cases[] = {
        {"true", BridgeResult::Bool, BridgeValue(true)},
        {"1", BridgeResult::Bool, std::nullopt},
        {"30", BridgeResult::Int, BridgeValue(int32_t{30})},
        {"30.5", BridgeResult::Int, std::nullopt},
        {"1.5", BridgeResult::Float, BridgeValue(1.5f)},
        {"8589934592", BridgeResult::Long, BridgeValue(int64_t{8589934592})},
        {"\"vivo\"", BridgeResult::Text, BridgeValue(std::string("vivo"))},
        {"null", BridgeResult::Text, BridgeValue()},
        {"false", BridgeResult::Text, std::nullopt},
        {"18446744073709551615", BridgeResult::Int, std::nullopt},
        {"18446744073709551615", BridgeResult::Long, std::nullopt},
        {"9223372036854775807", BridgeResult::Long, BridgeValue(int64_t{9223372036854775807})},
        {"1e300", BridgeResult::Float, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bp::ReplyValue(json::parse(c.value), c.kind), c.expected) << c.value;
}
