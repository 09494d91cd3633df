/*
 * Reports failure as text instead of throwing; missing parent folders are created too.
 */
#include "src/app/data_dir.h"

#include <filesystem>

namespace game {

std::string PrepareDataDir(const std::string& dir) {
    namespace fs = std::filesystem;
    // A failed lookup counts as missing, so the creation below supplies the reason.
    std::error_code ec;
    const auto status = fs::status(dir, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return "it is not a folder";
        return {};
    }
    fs::create_directories(dir, ec);
    if (ec) return "the folder cannot be made: " + ec.message();
    return {};
}

}  // namespace game
