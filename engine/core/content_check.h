#pragma once
// Validates content: every prefab and scene under the assets (files in a "Prefabs" or
// "Scenes" folder) is built with the real loader, so unknown component types, unknown
// fields, wrong value kinds, unresolved references and missing nested prefabs are found
// before a player meets them.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ContentReport {
    int files = 0;
    std::vector<std::string> errors;  // each names the file and the JSON path
};

ContentReport CheckContent(const std::filesystem::path& assetsRoot);

}  // namespace engine
