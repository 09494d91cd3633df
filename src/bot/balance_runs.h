#pragma once
// The balance report's runs: one bot process per chapter, skill and seed, each on a data
// folder of its own, several at a time. A run that does not end its chapter within the
// cap counts as lost, its time the cap.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/bot/chapter_watch.h"

namespace game {

struct BalanceRun {
    int chapter = 1;
    std::string skill;
    uint64_t seed = 1;
    std::string dir;  // the run's data folder, its progress written already
};

struct BalanceOutcome {
    BalanceRun run;
    bool ended = false;    // the chapter ended (won or lost) within the cap
    bool scored = false;   // its line was printed: shots and hits known (maybe past the cap)
    ChapterResult result;  // when not ended: lost, the cap's time, health unknown
    std::string problem;   // not empty: the process failed (crash, no start); counted lost
};

struct BalanceRunnerOptions {
    std::string program;          // the game's executable
    float capSeconds = 300.0f;    // game time a chapter may take
    float giveUpSeconds = 60.0f;  // a chapter without a hit for this long is stuck; 0: never
    bool developer = false;       // pass --dev: the bot may use the developer key
    int jobs = 1;                 // processes at a time
    double wallLimitSeconds = 0;  // a process running longer is killed; 0: from the cap
};

// The line the bot prints for a chapter, read back; none for any other line.
std::optional<ChapterResult> ParseChapterLine(const std::string& line);

// Plays every run, `jobs` at a time, and answers in the order given. `progress` hears of
// each run as it ends (from this thread).
std::vector<BalanceOutcome> PlayBalanceRuns(
    const std::vector<BalanceRun>& runs, const BalanceRunnerOptions& options,
    const std::function<void(const BalanceOutcome&, size_t done)>& progress = {});

}  // namespace game
