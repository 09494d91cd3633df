// Checks every prefab, scene, controller and model of the game's assets; exit status 1 when
// any is broken, 2 when the folder cannot be checked.
#include <filesystem>
#include <iostream>
#include <string_view>

#include "engine/core/content_check.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace {
constexpr std::string_view kUsage =
    "usage: contentcheck [ASSETS]\n"
    "  builds every prefab, scene, animation file and model under ASSETS (default: the\n"
    "  game's assets) and lists what is wrong with them; exit status 1 when anything\n"
    "  is broken\n";
}  // namespace

int main(int argc, char** argv) {
    // rfind from position 0 is a starts-with test, so every option lands here and only the help
    // flags count as success. A folder whose name begins with a dash has to be given as ./-name.
    if (argc > 2 || (argc == 2 && std::string_view(argv[1]).rfind("-", 0) == 0)) {
        const bool help = argc == 2 && (std::string_view(argv[1]) == "--help" ||
                                        std::string_view(argv[1]) == "-h");
        (help ? std::cout : std::cerr) << kUsage;
        return help ? 0 : 2;
    }
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : engine::Resources::Root();
    // With an error code, is_directory returns false instead of throwing, so an unreadable or
    // absent path ends with status 2, apart from the 1 for broken content.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::cerr << "contentcheck: " << root.string() << " is not a folder\n";
        return 2;
    }
    // Set before the check, so that lesser log messages do not mix with the list of problems.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const auto report = engine::CheckContent(root);
    for (const auto& e : report.errors)
        std::cout << e << "\n";
    std::cout << report.files << " content files checked under " << root.string() << ", "
              << report.errors.size() << " problems\n";
    // Problems found give 1, so a build script can stop on them.
    return report.errors.empty() ? 0 : 1;
}
