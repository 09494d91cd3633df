// A process killed at any moment keeps every write it finished and no torn value.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <random>

#include "engine/core/log.h"
#include "engine/store/preference_store.h"
#include "tests/common/temp_data_folder.h"

namespace engine {
namespace {

// The writes of one step of play, in the order the child makes them.
enum Field : int32_t { kGold, kChapter, kWeaponCount, kWeaponInUse, kFieldCount };

// Seven steps share a chapter: steps 7 to 13 all give 2. The stored chapter therefore fixes a
// range of steps, not one.
int32_t ChapterOf(int32_t step) {
    return step / 7 + 1;
}
// The step makes each value unique and the tail varies its length from 0 to 96, so a mix of two
// values would match neither. Step 100 gives "weapon-100-xxx".
std::string WeaponOf(int32_t step) {
    return "weapon-" + std::to_string(step) + "-" + std::string(step % 97, 'x');
}

// Small enough for a pipe write to be atomic, so the parent never reads half a report from a
// killed child.
struct Report {
    int32_t field;
    int32_t step;
};

// Resumes one step after the stored gold. Gold is written first in a step, so after a kill the
// other keys may lag one step behind it.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    PreferenceStore store(path);
    for (int32_t step = store.GetInt("Currency_Gold") + 1;; ++step) {
        const auto done = [&](Field f) {
            const Report r{f, step};
            if (write(reportFd, &r, sizeof r) != sizeof r) _exit(3);
        };
        store.SetInt("Currency_Gold", step);
        // Sent only after the setter has returned, so a report proves a finished write, while a
        // missing one proves nothing.
        done(kGold);
        store.SetInt("GA-ChapterIndex", ChapterOf(step));
        done(kChapter);
        store.SetInt("Count-Weapon-ak47", step);
        done(kWeaponCount);
        store.SetString("Use-Weapon", WeaponOf(step));
        done(kWeaponInUse);
        if (step % 50 == 0) store.Save();
    }
}

// Which step's value a key holds, or -1 when it holds no value the writer ever wrote.
int32_t StepHeld(const PreferenceStore& s, Field f, int32_t low, int32_t high) {
    // Searched from the newest step down, so a value shared by several steps counts as the latest:
    // chapter 3 with `high` at 20 gives 20, not 14.
    for (int32_t step = high; step >= low && step >= 0; --step) {
        switch (f) {
            case kGold:
                if (s.GetInt("Currency_Gold", -1) == step) return step;
                break;
            case kChapter:
                if (s.GetInt("GA-ChapterIndex", -1) == ChapterOf(step)) return step;
                break;
            case kWeaponCount:
                if (s.GetInt("Count-Weapon-ak47", -1) == step) return step;
                break;
            case kWeaponInUse:
                if (s.GetString("Use-Weapon") == WeaponOf(step)) return step;
                break;
            default:
                break;
        }
    }
    return -1;
}

TEST(PreferenceStoreKill, EveryFinishedWriteSurvivesSigkillAtRandomMoments) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    testing_support::TempDataFolder folder;
    const std::string path = folder.File("prefs.db");
    // The fixed seed repeats the same kill points and delays, though the scheduling of the child
    // still varies.
    std::mt19937 random(20240611);
    std::array<int32_t, kFieldCount> confirmed{};  // last step known to be stored, per field
    int32_t highestReported = 0;
    constexpr int kKills = 60;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(path, fds[1]);
        }
        // Without this the draining loop would block instead of seeing the end once the child is
        // dead.
        close(fds[1]);

        // Kill after a random number of finished writes, at a random point of the next one.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 600)(random);
        int received = 0;
        Report r{};
        // False means the pipe has ended.
        const auto take = [&] {
            if (read(fds[0], &r, sizeof r) != sizeof r) return false;
            ++received;
            confirmed[r.field] = std::max(confirmed[r.field], r.step);
            highestReported = std::max(highestReported, r.step);
            return true;
        };
        while (received < reportsBeforeKill && take()) {
        }
        usleep(std::uniform_int_distribution<int>(0, 300)(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        // Finished writes may still have reports waiting in the pipe. Left unread, they would make
        // `confirmed` too low and the stored values look too new.
        while (take()) {
        }
        close(fds[0]);

        PreferenceStore s(path);
        ASSERT_TRUE(s.movedAsidePath().empty()) << "a killed writer never damages the file";
        for (int f = 0; f < kFieldCount; ++f) {
            SCOPED_TRACE("field " + std::to_string(f));
            // At most the write in flight at the kill may be newer than what was reported.
            const int32_t held = StepHeld(s, Field(f), confirmed[f], highestReported + 1);
            ASSERT_GE(held, confirmed[f]) << "lost or torn: a finished write is missing";
            // The value found becomes the floor for later rounds, so no later kill may lose it.
            confirmed[f] = held;
        }
        // The next writer counts on from the stored gold, reported or not, so the upper bound has
        // to follow it.
        highestReported = std::max(highestReported, confirmed[kGold]);
    }
    EXPECT_GT(confirmed[kGold], kKills) << "the writers made progress across the kills";
}

TEST(PreferenceStoreKill, AGroupKilledBeforeItsEndLeavesNoneOfItsWrites) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    testing_support::TempDataFolder folder;
    const std::string path = folder.File("prefs.db");
    // Both rounds use one file, so the unfinished group must come first; the other order would
    // leave the keys in place.
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished group" : "killed inside the group");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PreferenceStore s(path);
            s.BeginGroup();
            s.SetInt("Currency_Gold", 60);
            s.SetInt("GA-ChapterIndex", 1);
            s.Save();  // waits for the group's end
            if (finish) s.CommitGroup();
            // Ends the child before any destructor runs, so even the finished group must survive
            // without the store being closed.
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        PreferenceStore s(path);
        // Without the commit neither key may be there, in spite of the Save; with it both must be.
        EXPECT_EQ(s.HasKey("Currency_Gold"), finish);
        EXPECT_EQ(s.HasKey("GA-ChapterIndex"), finish);
    }
}

}  // namespace
}  // namespace engine
