/*
 * Runs raw bytes through the table, GIF, content JSON and bridge parsers and throws the results
 * away, so that a fault shows as a crash or a trap. EntryOf turns a target's name into one of the
 * four functions. Table texts and content need the engine, which EnsureEngine builds on first use
 * and keeps for the process; pictures need just the quiet log, and bridge lines need neither.
 */
#include "fuzz/fuzz_entries.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/media/gif_decoder.h"
#include "engine/platform/bridge_protocol.h"
#include "engine/testing/harness.h"
#include "src/config/config_parse.h"
#include "src/config/config_tables.h"

namespace fuzzing {
namespace {

std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Every rejected input logs an error: thousands a second would only slow the run.
void Quiet() {
    // A function-local static runs its initialiser on the first call alone, so later inputs pay
    // for no more than a check.
    static const bool once = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
        return true;
    }();
    (void)once;
}

// Content needs a running engine (component types, the world); one for the process.
void EnsureEngine() {
    static const auto harness = [] {
        engine::testing::HarnessOptions options;
        options.quietConsole = true;
        auto h = std::make_unique<engine::testing::Harness>(options);
        h->NewScene();
        Quiet();
        return h;
    }();
    (void)harness;
}

template <class T>
void ParseTable(std::string_view text) {
    game::ConfigDictionary<T> rows;
    // Walking the rows afterwards dereferences them, so a bad row pointer fails here instead of
    // passing unseen.
    T::Parse(text, rows);
    for (const auto& row : rows.Rows())
        (void)row->key.size();
}

}  // namespace

void TableText(const uint8_t* data, size_t size) {
    EnsureEngine();
    // Without this, data[0] would read past an empty input and size - 1 would wrap round.
    if (size == 0) return;
    // The first byte picks the table, so every row layout meets the same text.
    const std::string_view text = Text(data + 1, size - 1);
    // A first byte of 8 gives 8 % 6 = 2, the map table; 5 or 11 reaches the default, where every
    // column goes through all three scalar parsers.
    switch (data[0] % 6) {
        case 0:
            ParseTable<game::WeaponTemplate>(text);
            break;
        case 1:
            ParseTable<game::SkinTemplate>(text);
            break;
        case 2:
            ParseTable<game::MapTemplate>(text);
            break;
        case 3:
            ParseTable<game::TaskTemplate>(text);
            break;
        case 4:
            ParseTable<game::StringTemplate>(text);
            break;
        default:
            for (std::string_view piece : game::SplitKeepEmpty(text, game::kColumnSeparator)) {
                (void)game::ParseConfigInt(piece);
                (void)game::ParseConfigFloat(piece);
                (void)game::ParseConfigBool(piece);
            }
    }
}

void GifBytes(const uint8_t* data, size_t size) {
    Quiet();
    // Small limits keep each run quick; the checks are the same at any size.
    engine::GifLimits limits;
    // A full frame of 256 x 256 pixels at 4 bytes each is 262144 bytes, so 8 MiB equals 32 such
    // frames, half the frame limit.
    limits.maxWidth = limits.maxHeight = 256;
    limits.maxFrames = 64;
    limits.maxDecodedBytes = 8u << 20;
    if (const auto image = engine::DecodeGif(data, size, "fuzz.gif", limits)) {
        // The cast comes first so that the whole product is worked out in size_t.
        for (const auto& frame : image->frames)
            if (frame.rgba.size() != static_cast<size_t>(image->width) * image->height * 4)
                __builtin_trap();  // a frame must cover the whole screen
    }
}

void ContentJson(const uint8_t* data, size_t size) {
    EnsureEngine();
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const auto json = nlohmann::json::parse(Text(data, size), nullptr, false);
    if (json.is_discarded()) return;
    (void)engine::Prefab::FromJson(json, "fuzz.json", "Fuzz/Prefabs/Fuzz");
    int errors = 0;
    (void)engine::BuildSceneObjects(json, "fuzz.json", &errors);
}

void BridgeLine(const uint8_t* data, size_t size) {
    namespace bp = engine::bridge_protocol;
    const bp::PeerLine line = bp::ParsePeerLine(Text(data, size));
    // The peer does not say which type the caller expects, so one reply value is read as every
    // kind listed.
    if (const auto* reply = std::get_if<bp::Reply>(&line)) {
        for (auto kind :
             {engine::BridgeResult::None, engine::BridgeResult::Bool, engine::BridgeResult::Int,
              engine::BridgeResult::Float, engine::BridgeResult::Long, engine::BridgeResult::Text})
            (void)bp::ReplyValue(reply->value, kind);
        (void)bp::DecodeValue(reply->value);
    }
}

// An unknown name gives null, so the caller has to test the entry before calling it.
Entry EntryOf(std::string_view target) {
    if (target == "table_text") return TableText;
    if (target == "gif") return GifBytes;
    if (target == "content_json") return ContentJson;
    if (target == "bridge_line") return BridgeLine;
    return nullptr;
}

}  // namespace fuzzing
