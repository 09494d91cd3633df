#pragma once
// Reads a JSON content file (prefab, scene, controller) for its loader.
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {

// The parsed file; none after logging an error that names the file ("<file>: cannot be
// read" or "<file>: not valid JSON: <why>").
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);

}  // namespace engine
