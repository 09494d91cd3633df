// The game's own writes (gold, chapter, goods) survive a SIGKILL at any moment, and a store
// that cannot be read never stops the game from starting.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

// The values index the arrays below and travel through the pipe; kFields is the number of fields.
enum Field : int32_t { kGold, kMoneyTask, kChapter, kDebris, kFields };

// One pipe message of 8 bytes. POSIX keeps writes this small whole, so a kill cannot leave half a
// record for the parent to read.
struct Report {
    int32_t field;
    int32_t value;
};

// The order must match Field, because the results are indexed by it.
std::array<int32_t, kFields> Read() {
    return {engine::Preferences::GetInt("Currency_Gold"),
            GoodsManager::GetCount(GoodsType::UnlockCondition, "MoneyMaker"),
            GameArchives::ChapterIndex(), GoodsManager::GetCount(GoodsType::WeaponDebris, "m4a1")};
}

// The child's side: plays without end and reports each value only after the call that stored it
// has returned. It leaves by SIGKILL or, if the pipe fails, by _exit.
[[noreturn]] void PlayAndReport(const std::string& dataDir, int fd) {
    engine::ApplicationConfig config;
    config.dataDir = dataDir;
    config.headless = true;
    engine::Application::Configure(config);
    engine::Preferences::Close();
    const auto report = [fd](Field f, int32_t v) {
        const Report r{f, v};
        // _exit skips the exit handlers and static destructors inherited from the parent. Code 3
        // is a normal exit, so the parent's WIFSIGNALED check would fail on it.
        if (write(fd, &r, sizeof r) != sizeof r) _exit(3);
    };
    for (;;) {
        // One call moves two fields: the gold and the MoneyMaker count both rise by 5.
        CurrencyManager::Add(CurrencyType::Gold, 5, "level");
        const auto after = Read();
        report(kGold, after[kGold]);
        report(kMoneyTask, after[kMoneyTask]);
        GameArchives::AddChapterIndex();
        report(kChapter, GameArchives::ChapterIndex());
        report(kDebris, GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "m4a1", 1, "win"));
    }
}

TEST(ProgressKill, EveryFinishedGameWriteSurvivesSigkill) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    testing_support::TempDataFolder folder;
    std::mt19937 random(99);
    // The values of an empty store; the chapter starts at 1.
    std::array<int32_t, kFields> confirmed = {0, 0, 1, 0};
    // How far a single write moves each field.
    const std::array<int32_t, kFields> step = {5, 5, 1, 1};

    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::Preferences::Close();  // the child owns the file while it runs
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PlayAndReport(folder.path(), fds[1]);
        }
        // The parent must give up its own write end. Otherwise the pipe never reports its end, and
        // the draining loop below would block forever.
        close(fds[1]);
        const int before = std::uniform_int_distribution<int>(1, 40)(random);
        Report r{};
        auto take = [&] {
            if (read(fds[0], &r, sizeof r) != sizeof r) return false;
            confirmed[r.field] = std::max(confirmed[r.field], r.value);
            return true;
        };
        for (int n = 0; n < before && take(); ++n) {
        }
        // Up to 1.5 ms of extra delay lets the kill fall at varying points within a write.
        usleep(std::uniform_int_distribution<int>(0, 1500)(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Reports sent before the kill may still wait in the pipe. Left unread, they would make
        // the confirmed values too low and the upper bound below would fail.
        while (take()) {
        }
        close(fds[0]);

        engine::Preferences::Close();
        // An empty path means the store opened as it was and was not set aside as unreadable.
        ASSERT_TRUE(engine::Preferences::Store().movedAsidePath().empty());
        const auto stored = Read();
        for (int f = 0; f < kFields; ++f) {
            SCOPED_TRACE("field " + std::to_string(f));
            // Never below a reported value; at most the one write in flight above it.
            ASSERT_GE(stored[f], confirmed[f]);
            // With 50 gold confirmed, only 50 or 55 is accepted: the child may die after storing a
            // value but before reporting it.
            ASSERT_LE(stored[f], confirmed[f] + step[f]);
            ASSERT_EQ((stored[f] - confirmed[f]) % step[f], 0) << "a value never written";
            // The next child continues from what is stored, including a write that was never
            // reported.
            confirmed[f] = stored[f];
        }
    }
    // Shows that the children made real progress, at least 60 chapters over the 60 rounds, and
    // were not all killed before playing.
    EXPECT_GT(confirmed[kChapter], 60);
}

TEST(ProgressKill, AStoreThatCannotBeReadIsMovedAsideAndTheGameStarts) {
    engine::testing::Harness h;
    const auto file = h.dataDir() / "prefs.db";
    // 4096 equal bytes are no database. They must be on disk before Inst, which is the first to
    // use the store here.
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x7f');
    GameArchives::Inst();
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count, 60) << "a first start";
    EXPECT_EQ(GameArchives::ChapterIndex(), 1);
    const std::string moved = engine::Preferences::Store().movedAsidePath();
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(std::filesystem::exists(moved));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, file.string()));
}

}  // namespace
}  // namespace game
