#pragma once
// Reading a JSON content file: none (with an error naming the file) when it is missing
// or not valid JSON.
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);

}  // namespace engine
