/*
 * Returns the game's version as a string literal, never to be freed.
 */
#include "src/app/game_version.h"

namespace game {
const char* GameVersion() {
    return "0.1.0";
}
}  // namespace game
