#pragma once
// Validates content: every prefab and scene under the assets (files in a "Prefabs" or
// "Scenes" folder) is built with the real loader, so unknown component types, unknown
// fields, wrong value kinds, unresolved references and missing nested prefabs are found
// before a player meets them.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

struct ContentReport {
    int files = 0;
    std::vector<std::string> errors;  // each names the file and the JSON path
};

ContentReport CheckContent(const std::filesystem::path& assetsRoot);

// Modules add their own JSON content kinds: files in a folder named `folder` are handed
// to `check` with their resource path and parsed JSON; it loads them the way the game
// does, and every error it logs is a problem of the file.
void RegisterContentKind(
    const std::string& folder,
    std::function<void(const std::string& path, const nlohmann::json& json)> check);

// Modules add checks of their own files by extension (".glb"): each file under the assets
// with that extension is handed to `check` with its resource path (no extension), which
// loads it the way the game does; every error it logs is a problem of the file.
void RegisterContentFiles(const std::string& extension,
                          std::function<void(const std::string& path)> check);

}  // namespace engine
