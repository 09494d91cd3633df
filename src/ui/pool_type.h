#pragma once
#include <string>

namespace game {

// Kinds of pooled objects and the resource folder put before their names.
enum class PoolType {
    None = 0,
    Weapon = 1,
    Effect = 2,
    Map = 3,
    Bullet = 4,
    Land = 5,
    Pendant_ui = 6,
    Pendant = 7
};

const char* PoolFolder(PoolType type);

}  // namespace game
