#pragma once
// The progress a player would have on reaching a chapter when every earlier chapter was
// won at the first try and no ad was watched: the gold of those wins (and the first
// start's) spent as it comes on the cheaper of the two home-screen upgrades, the weapon
// the wins give by themselves, and the scene style the wins moved to. Written into a
// fresh data folder's store, it is where a balance run starts.
#include <string>
#include <vector>

namespace game {

struct BalanceProgress {
    int chapter = 1;
    int weaponLevel = 0, characterLevel = 0;  // home-screen upgrades bought
    int gold = 0;                             // left over after buying
    std::string weapon;                       // in use
    std::vector<std::string> weapons;         // owned
    int style = 0;                            // scene style index
    int styleWins = 0;                        // wins counted toward the next style change
    int styleChanges = 0;
};

// `winGold[j]` is what winning chapter j + 1 pays. Chapters past its end pay its last
// entry (none: nothing).
BalanceProgress ProgressAtChapter(int chapter, const std::vector<int>& winGold);

// Makes `dir` and writes `progress` into its store as a player who has started before;
// an error naming the folder, or empty.
std::string WriteProgress(const BalanceProgress& progress, const std::string& dir);

}  // namespace game
