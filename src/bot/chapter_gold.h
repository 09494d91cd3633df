#pragma once
// What winning each chapter pays before any ad: the gold the level counts for its kills
// (an enemy's or a boss's, from the settings), over the enemies its map places. A chapter
// past the map tables plays a random map: it counts the mean of them all.
#include <optional>
#include <string>
#include <vector>

namespace game {

struct MapEnemies {
    int enemies = 0, bosses = 0;  // bosses are among the enemies
};

// Counted in the map prefab `name` (under the pool's map folder); none after logging an
// error naming the file.
std::optional<MapEnemies> CountMapEnemies(const std::string& name);

// Entry j: the gold of a win of chapter j + 1, for chapters 1..`chapters`.
std::vector<int> WinGoldByChapter(int chapters);

}  // namespace game
