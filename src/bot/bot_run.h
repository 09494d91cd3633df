#pragma once
// Plays chapters with the bot on a running engine, one report line per chapter; records
// the run or plays a recorded one back and checks it stop by stop.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "src/bot/bot_skill.h"
#include "src/bot/chapter_watch.h"

namespace engine {
class Engine;
}

namespace game {

struct BotRunOptions {
    int chapters = 1;
    BotSkill skill = *BotSkill::Named("steady");
    uint64_t seed = 1;                  // the bot's own random stream
    std::optional<std::string> record;  // write the run here
    std::optional<std::string> replay;  // play this recorded run instead of the bot
    // A chapter that has not ended after this much game time is reported as stuck.
    float maxChapterSeconds = 600.0f;
    // Positive: a chapter in play that has gone this long (game time) without a hit is
    // reported as stuck at once, rather than at maxChapterSeconds.
    float giveUpSeconds = 0.0f;
    // At home, the bot buys every upgrade its gold pays for before it starts the level.
    bool upgrade = false;
    // Positive: a chapter not over this long after the last one ended is left through
    // the in-play home button (reported as left) and played again, instead of running on
    // into maxChapterSeconds.
    float leaveAfterSeconds = 0.0f;
    // After each chapter's line, a line with the heap in use ("heap: N kB in use").
    bool heapReport = false;
    // Positive: the run stops after this many seconds (virtual when headless), however
    // far it got, with a last state hash (stop -1) for a replay to check.
    float maxSeconds = 0.0f;
};

struct BotRunResult {
    std::vector<ChapterResult> chapters;
    std::vector<NodeHash> nodes;
    std::string error;  // not empty: stuck, a replay that differs, a file that failed
    bool ok() const { return error.empty(); }
};

// Steps `engine` until the chapters are played (or it quits, or gets stuck), printing
// each chapter's line to `out` as it ends.
BotRunResult RunBot(engine::Engine& engine, const BotRunOptions& options, std::ostream& out);

}  // namespace game
