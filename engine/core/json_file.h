#pragma once
// Reads a JSON content file (prefab, scene, controller) for its loader.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Loaders walk content trees recursively: deeper files are refused before any walk.
inline constexpr int kMaxJsonDepth = 256;

// The parsed file; none after logging an error that names the file ("<file>: cannot be
// read", "<file>: not valid JSON: <why>" or "<file>: nested deeper than 256 levels").
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);

// Parses JSON text; none with `why` set to the parser's reason ("number overflow parsing
// '1e999'", "syntax error ... at line 3, column 7") for the caller's message.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& why);

}  // namespace engine
