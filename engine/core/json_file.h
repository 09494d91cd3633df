#pragma once
// Reads a JSON content file (prefab, scene, controller) for its loader.
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {

// Loaders walk content trees recursively: deeper files are refused before any walk.
inline constexpr int kMaxJsonDepth = 256;

// The parsed file; none after logging an error that names the file ("<file>: cannot be
// read", "<file>: not valid JSON: <why>" or "<file>: nested deeper than 256 levels").
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);

}  // namespace engine
