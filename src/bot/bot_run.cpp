/*
 * Drives the engine frame by frame with input from the bot or from a recorded tape, until enough
 * chapters have ended, the time is up, the game quits or play gets stuck. In each pass the input
 * goes in before the engine steps, and ChapterWatch is polled after it, so a chapter's end is seen
 * in the frame that brought it. The stops the watch gathered are compared with the tape or saved
 * once the loop is over. Failures are reported in the result's error text.
 */
#include "src/bot/bot_run.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/heap_usage.h"
#include "engine/core/time.h"
#include "src/archive/game_archives.h"
#include "src/bot/player_bot.h"
#include "src/bot/replay_tape.h"

namespace game {

BotRunResult RunBot(engine::Engine& engine, const BotRunOptions& options, std::ostream& out) {
    BotRunResult result;
    std::optional<ReplayTape> played;
    if (options.replay) {
        played = ReplayTape::Load(*options.replay, result.error);
        if (!played) return result;
        // Recorded touches only make sense from the chapter they were made in, so other stored
        // progress is refused before the first step.
        if (const int now = GameArchives::ChapterIndex(); now != played->chapter) {
            result.error =
                engine::Format("{} starts at chapter {}, the stored progress is at chapter {}",
                               *options.replay, played->chapter, now);
            return result;
        }
    }
    // A replay plays as many chapters as were recorded and ignores the number in the options.
    const int wanted = played ? played->chapters : options.chapters;
    // The starting state goes on the tape now, because the stored chapter can change during play;
    // touches and stops are added after the loop.
    ReplayTape tape;
    tape.seed = options.seed;
    tape.chapter = GameArchives::ChapterIndex();
    tape.chapters = wanted;
    tape.skill = options.skill.name;
    tape.seconds = options.maxSeconds;
    PlayerBot bot(options.skill, options.seed);
    bot.SetBuysUpgrades(options.upgrade);
    bot.SetRecordsTouches(options.record.has_value());
    ChapterWatch watch;
    size_t nextTouch = 0;
    auto next = std::chrono::steady_clock::now();
    float lastEnd = engine::Time::unscaledTime();
    const float started = lastEnd;
    bool timeUp = false;
    // The last hit of the chapter in play, to give up on one that goes nowhere.
    int lastHits = -1;
    float lastHitAt = engine::Time::time();
    while (static_cast<int>(result.chapters.size()) < wanted &&
           !engine::Application::isQuitting()) {
        // A replay takes the recorded time limit, so that it is cut off where the recording was.
        // The small margin in the test absorbs rounding in the summed frame times: 9.99995 s
        // already counts as 10.
        const float limit = played ? played->seconds : options.maxSeconds;
        if (limit > 0.0f && engine::Time::unscaledTime() - started + 1e-4f >= limit) {
            timeUp = true;
            break;
        }
        if (played) {
            const int frame = engine::Time::frameCount();
            // Gives every touch due by this frame in its recorded order, several in one frame if
            // need be.
            while (nextTouch < played->touches.size() && played->touches[nextTouch].frame <= frame)
                BotHands::Inject(played->touches[nextTouch++]);
        } else {
            bot.Tick();
        }
        engine.Step();
        if (engine.window()) {
            // In a window, at the pace a person can watch.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        watch.Poll();
        // These branches exclude each other, and their order matters: a finished chapter restarts
        // the clocks before a limit is tested, and leaving comes before giving up as stuck.
        // LeaveChapter is called again each frame while its condition holds.
        if (auto done = watch.TakeFinished()) {
            out << *done << std::endl;
            if (options.heapReport)
                out << "heap: " << engine::HeapBytesInUse() / 1024 << " kB in use" << std::endl;
            result.chapters.push_back(*done);
            lastEnd = engine::Time::unscaledTime();
            // No count from zero up equals -1, so the next chapter's first check restarts the time
            // since the last hit.
            lastHits = -1;
        } else if (options.leaveAfterSeconds > 0.0f && watch.playing() &&
                   engine::Time::unscaledTime() - lastEnd > options.leaveAfterSeconds) {
            bot.LeaveChapter();
        } else if (engine::Time::unscaledTime() - lastEnd > options.maxChapterSeconds) {
            result.error =
                engine::Format("stuck: no chapter ended in {} s", options.maxChapterSeconds);
            break;
        } else if (options.giveUpSeconds > 0.0f && watch.playing()) {
            if (watch.current().hits != lastHits) {
                lastHits = watch.current().hits;
                lastHitAt = engine::Time::time();
            } else if (engine::Time::time() - lastHitAt > options.giveUpSeconds) {
                result.error = engine::Format("stuck: chapter {} went {} s without a hit",
                                              watch.current().chapter, options.giveUpSeconds);
                break;
            }
        }
    }
    result.nodes = watch.nodes();
    // A run cut off by time gets one more entry, with stop -1 and the hash of the level as it
    // stands, or 0 without a level.
    if (timeUp) {
        const LevelController* level = LevelController::Instance();
        result.nodes.push_back({GameArchives::ChapterIndex(), -1, engine::Time::frameCount(),
                                level ? GameStateHash(*level, -1) : 0});
    }
    if (played) {
        // A playback that went astray may get stuck too: the first stop that differs
        // says more than that.
        if (std::string diff = played->FirstDifference(result.nodes); !diff.empty())
            result.error = "the replay differs from " + *options.replay + " at " + diff;
        else if (result.error.empty())
            out << "replay: " << result.nodes.size() << " stops match " << *options.replay
                << std::endl;
    }
    // A run that ended in an error is saved as well; a failed save does not replace that earlier
    // error.
    if (options.record) {
        tape.touches = bot.hands().touches();
        tape.nodes = result.nodes;
        if (std::string why = tape.Save(*options.record); !why.empty() && result.error.empty())
            result.error = why;
        else if (why.empty())
            out << "recorded: " << tape.touches.size() << " touches, " << tape.nodes.size()
                << " stops in " << *options.record << std::endl;
    }
    return result;
}

}  // namespace game
