/*
 * Ties a uniquely named folder and the engine's configuration to the lifetime of one object.
 */
#include "tests/common/temp_data_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/store/preferences.h"

namespace testing_support {

TempDataFolder::TempDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "railshot-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    engine::Preferences::Close();
    engine::ApplicationConfig config;
    config.dataDir = path_;
    config.headless = true;
    engine::Application::Configure(config);
}

TempDataFolder::~TempDataFolder() {
    // The store is closed before its folder is deleted.
    engine::Preferences::Close();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
