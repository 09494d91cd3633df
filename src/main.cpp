#include <cstdio>
#include <iostream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "src/app/command_line.h"
#include "src/app/game_version.h"
#include "src/config/config_cli.h"

int main(int argc, char** argv) {
    const game::CommandLine args = game::ParseCommandLine(argc, argv);
    if (!args.error.empty()) {
        std::cerr << "railshot: " << args.error << "\n";
        return 2;
    }
    engine::ApplicationConfig config;
    if (args.lang) config.language = *args.lang;
    engine::Application::Configure(config);

    if (args.dumpTable) return game::DumpConfigTable(*args.dumpTable, std::cout, std::cerr) ? 0 : 2;

    engine::Log::Info("railshot {}", game::GameVersion());
    game::PrintConfigSummary(std::cout);
    return 0;
}
