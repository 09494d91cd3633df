// A win's gold is paid exactly once and the chapter never goes back, however the process
// dies during the win screen, the coin flight, or between the chapter advance and the
// payment: forked runs play wins until they are killed, and every restart is checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/app/win_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/archive/win_reward.h"
#include "src/config/game_setting.h"
#include "src/platform/sound_2d.h"
#include "src/ui/panel_manager.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

constexpr int kGoldPerWin = 20;
constexpr int kFirstStartGold = 60;

engine::testing::HarnessOptions On(const std::string& dir) {
    engine::testing::HarnessOptions o;
    o.dataDir = dir;
    return o;
}

// Wins one level after another, each left through the coin flight, reporting a byte at
// every step of the flow so the parent can kill it anywhere.
[[noreturn]] void PlayWins(const std::string& dir, int fd) {
    engine::testing::Harness h(On(dir));
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    engine::GameObject::Create("Sound")->AddComponent<Sound2D>();
    GameArchives::Inst();
    GameSetting::Instance().i_SceneStyleChangeInterval = 1 << 30;  // stay in this scene
    const auto report = [fd] {
        const char c = 1;
        if (write(fd, &c, 1) != 1) _exit(3);
    };
    engine::Transform* canvas = h.Find("UICanva/Canvas")->transform();
    for (;;) {
        int nexts = 0;
        WinPanel* p = PanelManager::Instance()->Create<WinPanel>(
            "UI/Prefabs/WinPanel", canvas, [&](WinPanel* w) {
                w->i_GetGold = kGoldPerWin;
                w->ED_OnClickNext.Add([&] { ++nexts; });
            });
        if (!p) _exit(4);
        report();
        h.StepFrames(1);  // the panel's first frame: chapter advanced, gold owed
        report();
        for (int i = 0; i < 8; ++i) {
            h.StepFrames(10);
            report();
        }
        p->OnClickNext();
        while (nexts == 0) {
            h.StepFrames(4);
            report();
        }
        PanelManager::Instance()->ClosePanel(p);
        h.StepFrames(1);
        report();
    }
}

TEST(WinFlowKill, GoldIsPaidExactlyOnceAndTheChapterNeverGoesBack) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    testing_support::TempDataFolder folder;
    std::mt19937 random(20);
    int chapter = 1;
    int killedOwing = 0;
    const std::string wait = GameSetting::Instance().DefaultWaitLevelUpKey;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::Preferences::Close();  // the child owns the file while it runs
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PlayWins(folder.path(), fds[1]);
        }
        close(fds[1]);
        // Boot alone takes a few reports' time; then anywhere in up to about three wins.
        const int steps = std::uniform_int_distribution<int>(1, 120)(random);
        char c = 0;
        for (int n = 0; n < steps && read(fds[0], &c, 1) == 1; ++n) {
        }
        usleep(std::uniform_int_distribution<int>(0, 400)(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself: " << status;
        close(fds[0]);

        engine::Preferences::Close();
        {
            // The next start settles what the killed run left.
            engine::testing::Harness h(On(folder.path()));
            killedOwing += WinReward::Owed() > 0;
            GameArchives::Inst();
            const int now = GameArchives::ChapterIndex();
            ASSERT_GE(now, chapter) << "the chapter went back";
            chapter = now;
            EXPECT_EQ(WinReward::Owed(), 0);
            EXPECT_EQ(PlayerPrefsManager::GetInt(PrefsKeys::kSceneStyleChange, 0), now - 1)
                << "the style counter goes in with the chapter";
            EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count,
                      kFirstStartGold + kGoldPerWin * (now - 1))
                << "each won chapter paid once";
            const auto rec = WeaponTemplate::Tem(wait);
            ASSERT_TRUE(rec);
            if (GoodsManager::GetCount(GoodsType::WeaponDebris, wait) >= rec->TextConditions) {
                EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Weapon, wait))
                    << "complete fragments mean owned";
            }
        }
        engine::Preferences::Close();
    }
    EXPECT_GT(chapter, 20) << "the runs got far enough to matter";
    EXPECT_GT(killedOwing, 0) << "some kills fell between the advance and the payment";
}

}  // namespace
}  // namespace game
