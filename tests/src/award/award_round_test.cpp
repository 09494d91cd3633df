// The bonus round played through the normal start-up (--goto GameScene_Award): a finger
// held down and swept across the view, the clock, the result, the payout and the way back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "src/app/game_application.h"
#include "src/app/loading_scene.h"
#include "src/archive/currency_manager.h"
#include "src/award/award_gold.h"
#include "src/award/award_scene.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shop/dev_menu_panel.h"
#include "src/shop/task_panel.h"
#include "tests/src/app/started_game.h"

namespace game {
namespace {

constexpr const char* kWinPanel = "UICanva/Canvas/AwardWinPanel";

class AwardRound : public ::testing::Test, public apptest::StartedGame {
  protected:
    AwardRound() : StartedGame(engine::RuntimePlatform::Desktop) { Open(); }
    ~AwardRound() override { engine::Application::SetDeveloperMode(false); }

    void Open() {
        GameApplication::GotoScene = "GameScene_Award";
        ASSERT_TRUE(Start("GameScene_Award"));
        scene = AwardScene::Instance();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->sAwardMapController);
        // The home screen fades in first; its input mask swallows touches until then.
        h.StepSeconds(0.5f);
    }
    std::string Active() { return h.engine().scenes().activeSceneName(); }
    int Gold() { return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count; }
    // Holds a finger down and sweeps it left and right for `seconds`, pulling down
    // against the recoil as a player does (taking a new grip now and then); leaves it down.
    void HoldAndSweep(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        float y = kGripY;
        h.TouchDown({sweepX, y});
        for (int f = 1; f <= frames; ++f) {
            sweepX += sweepDx;
            if (sweepX < 60 || sweepX > 480) sweepDx = -sweepDx;
            y -= kRecoilPull / 60.0f;
            if (y < kGripY - 120) {
                h.TouchUp({sweepX, y});
                y = kGripY;
                h.TouchDown({sweepX, y});
            }
            h.TouchMove({sweepX, y});
            h.StepFrames(1);
        }
    }
    static constexpr float kHomeFade = 0.3f;
    static constexpr float kGripY = 520.0f;
    static constexpr float kRecoilPull = 40.0f;  // finger pixels per second
    float sweepX = 270, sweepDx = 4;
    AwardScene* scene = nullptr;
};

TEST_F(AwardRound, ASweptRoundScoresEachPropPaysOnceAndGoesBack) {
    AwardMapController* map = scene->sAwardMapController.Get();
    ASSERT_GE(map->lis_AwardProp.size(), 20u);
    std::vector<int> paid, totals;
    for (auto& prop : map->lis_AwardProp) {
        AwardPropController* p = prop.Get();
        p->ED_OnAddScore.Add([&paid, p](int s) {
            EXPECT_EQ(s, p->i_Score) << p->gameObject()->name();
            paid.push_back(s);
        });
    }
    map->ED_OnAddScore.Add([&totals](int total) { totals.push_back(total); });

    // The cart rolls before the round starts; the clock waits for the first touch.
    const float before = scene->sDollyCart->position;
    h.StepSeconds(0.5f);
    EXPECT_GT(scene->sDollyCart->position, before);
    EXPECT_FALSE(scene->b_InGame);

    // The clock starts with the round's screen, once the home screen has faded out.
    const float time = scene->temp_Map->Time;
    HoldAndSweep(kHomeFade + time - 0.25f);
    EXPECT_TRUE(scene->b_InGame);
    EXPECT_FALSE(scene->b_GameEnd);
    ASSERT_FALSE(paid.empty()) << "the sweep hit nothing";
    // Every report is the running total of what the props paid.
    ASSERT_EQ(totals.size(), paid.size());
    int sum = 0;
    for (size_t i = 0; i < paid.size(); ++i) {
        sum += paid[i];
        EXPECT_EQ(totals[i], sum) << i;
    }
    ASSERT_TRUE(scene->sAwardGamePanel);
    EXPECT_EQ(scene->sAwardGamePanel->tx_score->text, "Score: " + std::to_string(sum));

    HoldAndSweep(0.5f);
    h.TouchUp({270, 480});
    EXPECT_TRUE(scene->b_GameEnd);
    EXPECT_TRUE(SampleSound2D::IsEffectPlaying("victory_1"));
    const int score = map->i_Score;
    EXPECT_EQ(AwardGold::Pending(), AwardGold::Gold(score));

    // The result 2 s after time up.
    h.StepSeconds(1.4f);
    EXPECT_EQ(h.Find(kWinPanel), nullptr);
    h.StepSeconds(1.0f);
    ASSERT_NE(h.Find(kWinPanel), nullptr);
    h.StepSeconds(0.5f);

    const int gold = Gold();
    ASSERT_TRUE(h.TapUI(std::string(kWinPanel) + "/Panel/BtnNext"));
    ASSERT_TRUE(h.StepUntil([&] { return Active() == "GameScene" && !LoadingScene::Loading; }));
    EXPECT_EQ(Gold(), gold + AwardGold::Gold(score));
    EXPECT_FALSE(AwardGold::HasPending());
    EXPECT_TRUE(h.log().Contains("award_start"));
    EXPECT_TRUE(h.log().Contains("award_end"));

    // Killed and started again: nothing is paid a second time.
    Restart();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Gold(), gold + AwardGold::Gold(score));
}

// The home screen over the round keeps its own buttons to itself: none of them starts the
// clock, the shop is not offered, and the first touch of the play area starts the round.
TEST_F(AwardRound, OnlyAPlayAreaTouchStartsTheRoundNotTheHomeScreensButtons) {
    // With --dev, so that the developer menu's button is there too.
    Restart();
    engine::Application::SetDeveloperMode(true);
    Open();
    HomePanel* home = scene->sHomePanel.Get();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->btn_shop);
    EXPECT_FALSE(home->btn_shop->gameObject()->activeInHierarchy());
    // Each button opens something, and a tap closes it again.
    auto setting = [&]() -> engine::GameObject* {
        engine::Transform* t = home->transform()->Find("Top/Setting/btn_setting");
        return t ? t->gameObject() : nullptr;
    };
    auto taskClose = [&]() -> engine::GameObject* {
        TaskPanel* tasks =
            home->transform()->parent()->gameObject()->GetComponentInChildren<TaskPanel>();
        return tasks && tasks->btn_Close ? tasks->btn_Close->gameObject() : nullptr;
    };
    auto devClose = [&]() -> engine::GameObject* {
        DevMenuPanel* dev =
            home->transform()->parent()->gameObject()->GetComponentInChildren<DevMenuPanel>();
        return dev && dev->btn_Close ? dev->btn_Close->gameObject() : nullptr;
    };
    const struct Row {
        const char* name;
        std::function<engine::GameObject*()> open, close;
    } rows[] = {{"settings", setting, setting},
                {"tasks", [&] { return home->btn_task->gameObject(); }, taskClose},
                {"developer menu", [&] { return home->btn_dev->gameObject(); }, devClose}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::GameObject* open = r.open();
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(h.TapUI(*open));
        h.StepSeconds(0.6f);
        engine::GameObject* close = r.close();
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(h.TapUI(*close));
        h.StepSeconds(1.2f);
        EXPECT_FALSE(scene->b_InGame);
        EXPECT_FALSE(h.log().Contains("award_start"));
    }
    h.Tap({270, 480});
    EXPECT_TRUE(scene->b_InGame);
    EXPECT_TRUE(h.StepUntil([&] { return static_cast<bool>(scene->sAwardGamePanel); }, 2.0f));
}

TEST_F(AwardRound, LeavingMidRoundGoesBackToTheStyleSceneAndPaysNothing) {
    const int gold = Gold();
    h.Tap({270, 480});
    ASSERT_TRUE(h.StepUntil([&] { return static_cast<bool>(scene->sAwardGamePanel); }, 2.0f));
    h.StepSeconds(0.5f);
    ASSERT_TRUE(h.TapUI("UICanva/Canvas/AwardGamePanel/Home"));
    ASSERT_TRUE(h.StepUntil([&] { return Active() == "GameScene" && !LoadingScene::Loading; }));
    EXPECT_TRUE(h.log().Contains("click_out"));
    EXPECT_EQ(Gold(), gold);
    EXPECT_FALSE(AwardGold::HasPending());
}

// Stopped between time up and the coins landing, the round's gold arrives at the next
// start, once; the moments: the result not yet shown, and the coins in the air.
TEST_F(AwardRound, ARoundKilledBeforeItsGoldLandedPaysAtTheNextStartOnce) {
    for (bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "coins in the air" : "before the result");
        h.Tap({270, 480});
        scene->sAwardMapController->AddScore(40);
        ASSERT_TRUE(h.StepUntil([&] { return scene->b_GameEnd; }, scene->temp_Map->Time + 1.0f));
        const int gold = Gold();
        EXPECT_EQ(AwardGold::Pending(), AwardGold::Gold(40));
        if (flying) {
            ASSERT_TRUE(h.StepUntil([&] { return h.Find(kWinPanel) != nullptr; }, 3.0f));
            h.StepSeconds(0.5f);
            ASSERT_TRUE(h.TapUI(std::string(kWinPanel) + "/Panel/BtnNext"));
            h.StepSeconds(0.2f);
            ASSERT_EQ(Gold(), gold);  // still flying
        }
        Restart();
        ASSERT_TRUE(Start());
        EXPECT_EQ(Gold(), gold + AwardGold::Gold(40));
        Restart();
        ASSERT_TRUE(Start());
        EXPECT_EQ(Gold(), gold + AwardGold::Gold(40));
        EXPECT_FALSE(AwardGold::HasPending());
        Restart();
        Open();
    }
}

TEST_F(AwardRound, AMissingAwardMapLogsAndGoesBackToTheStyleScene) {
    auto row = std::make_shared<MapAwardTemplate>();
    row->LevelPrefab = "Map_Award_Missing";
    row->Time = 30;
    row->Speed = 3;
    EXPECT_FALSE(scene->LoadMap(row));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Map_Award_Missing"));
    EXPECT_TRUE(h.StepUntil([&] { return Active() == "GameScene" && !LoadingScene::Loading; }));
}

TEST_F(AwardRound, WithoutAResultScreenTheRoundsGoldIsPaidAtOnce) {
    scene->str_WinPanel = "UI/Prefabs/NoSuchPanel";
    const int gold = Gold();
    h.Tap({270, 480});
    scene->sAwardMapController->AddScore(40);
    ASSERT_TRUE(h.StepUntil([&] { return scene->b_GameEnd; }, scene->temp_Map->Time + 1.0f));
    EXPECT_EQ(Gold(), gold);
    h.StepSeconds(AwardScene::kResultDelay + 0.5f);
    EXPECT_EQ(Gold(), gold + AwardGold::Gold(40));
    EXPECT_FALSE(AwardGold::HasPending());
    EXPECT_TRUE(h.StepUntil([&] { return Active() == "GameScene" && !LoadingScene::Loading; }));
    EXPECT_EQ(Gold(), gold + AwardGold::Gold(40));
}

}  // namespace
}  // namespace game
