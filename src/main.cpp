#include <cstdio>

#include "engine/core/log.h"
#include "src/app/game_version.h"

int main(int, char**) {
    engine::Log::Info("railshot {}", game::GameVersion());
    return 0;
}
