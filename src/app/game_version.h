#pragma once

namespace game {
const char* GameVersion();
}  // namespace game
