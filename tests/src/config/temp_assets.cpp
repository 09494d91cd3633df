/*
 * Makes a temporary directory with an empty .txt for each name in kTableResources and directs
 * engine::Resources to it until the destructor restores the saved root, clears the language hook,
 * resets ConfigManager and deletes the directory.
 */
#include "tests/src/config/temp_assets.h"

#include <stdlib.h>

#include <fstream>

#include "engine/core/resources.h"
#include "src/config/config_manager.h"

namespace game::testing {

TempAssets::TempAssets() : previous_(engine::Resources::Root()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "railshot-config-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (std::string_view name : kTableResources)
        Write(name, "");
    engine::Resources::SetRoot(root_);
}

TempAssets::~TempAssets() {
    engine::Resources::SetRoot(previous_);
    ConfigManager::onLanguageConvert() = nullptr;
    ConfigManager::Reset();
    // With an error_code, a failed removal is stored here instead of being thrown out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::Write(std::string_view name, std::string_view text, std::string_view extension) {
    std::ofstream out(root_ / (std::string(name) + std::string(extension)), std::ios::binary);
    out << text;
}

void TempAssets::Remove(std::string_view name, std::string_view extension) {
    std::filesystem::remove(root_ / (std::string(name) + std::string(extension)));
}

}  // namespace game::testing
