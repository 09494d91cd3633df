#pragma once
// Keeps the score of the bot's chapters for its report, and the state hash at each stop
// (and, as stop 0, at the chapter's end) for replays. This reads the game's own state: it
// is the referee, never the bot's eyes. A chapter runs from the game scene's play state to
// its win or loss, or to the home screen when it is left.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/core/object.h"
#include "src/level/character_enemy.h"
#include "src/level/level_controller.h"
#include "src/shooting/weapon_controller.h"

namespace game {

struct ChapterResult {
    int chapter = 0;
    bool won = false;
    float seconds = 0.0f;  // game time from the first stop to the end
    int shots = 0, hits = 0, kills = 0;
    int gold = 0;                   // what the win or lose screen pays
    int playGold = 0;               // paid into the wallet during play (the gong's coins)
    int health = 0, maxHealth = 0;  // the player's, at the end
    bool left = false;              // abandoned through the in-play home button
};
std::ostream& operator<<(std::ostream& out, const ChapterResult& r);

// A hash of what a replay must reproduce: the stop, the gold counted, the player's health,
// the aim, and every live enemy's health and place (bit for bit).
uint64_t GameStateHash(const LevelController& level, int node);

struct NodeHash {
    int chapter = 0, node = 0, frame = 0;
    uint64_t hash = 0;
    bool operator==(const NodeHash&) const = default;
};

class ChapterWatch {
  public:
    ChapterWatch() = default;
    ~ChapterWatch();
    ChapterWatch(const ChapterWatch&) = delete;
    ChapterWatch& operator=(const ChapterWatch&) = delete;

    // After each frame.
    void Poll();
    // The chapter that ended since the last call, once.
    std::optional<ChapterResult> TakeFinished();
    bool playing() const { return started_ && !finished_; }
    // The score so far of the chapter in play.
    const ChapterResult& current() const { return current_; }
    const std::vector<NodeHash>& nodes() const { return nodes_; }
    // Called with each stop's hash as it passes.
    std::function<void(const NodeHash&)> onNode;

  private:
    void Follow(LevelController* level);
    void Unfollow();
    void FollowEnemies();
    void End(bool won, int gold, bool left = false);
    // The player's health as the chapter stands (leaving restores it, so a chapter left
    // keeps what was last seen in play).
    void NoteHealth();
    void Mark(int node);

    engine::Ref<LevelController> level_;
    engine::Ref<WeaponController> weapon_;
    std::vector<std::pair<engine::Ref<CharacterEnemy>, unsigned>> enemies_;
    std::vector<engine::Ref<CharacterEnemy>> dead_;
    unsigned shotToken_ = 0;
    int lastNode_ = 0;
    bool started_ = false, finished_ = false;
    float startedAt_ = 0.0f;
    int walletAtStart_ = 0;
    ChapterResult current_;
    std::optional<ChapterResult> done_;
    std::vector<NodeHash> nodes_;
};

}  // namespace game
