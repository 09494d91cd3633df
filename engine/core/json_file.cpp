#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {
struct TooDeep {};
}  // namespace

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The parser itself keeps no call stack, so the depth is checked as it goes and the
    // parse stopped at the first level too many.
    auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(buffer.str(), limit);
    } catch (const TooDeep&) {
        Log::Error("{}: nested deeper than {} levels; not loaded", file.string(), kMaxJsonDepth);
        return std::nullopt;
    } catch (const std::exception& e) {
        Log::Error("{}: not valid JSON: {}", file.string(), e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& why) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The library's "[json.exception.parse_error.101] " prefix says nothing to a reader.
        std::string what = e.what();
        if (const size_t end = what.find("] ");
            what.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        why = what;
        return std::nullopt;
    }
}

}  // namespace engine
