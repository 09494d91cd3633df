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

}  // namespace engine
