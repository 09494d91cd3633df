#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return nlohmann::json::parse(buffer.str());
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
