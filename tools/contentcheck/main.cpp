// Checks every prefab, scene, controller and model of the game's assets; exit status 1 when any is
// broken.
#include <iostream>

#include "engine/core/content_check.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

int main(int argc, char** argv) {
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : engine::Resources::Root();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const auto report = engine::CheckContent(root);
    for (const auto& e : report.errors)
        std::cout << e << "\n";
    std::cout << report.files << " content files checked under " << root.string() << ", "
              << report.errors.size() << " problems\n";
    return report.errors.empty() ? 0 : 1;
}
