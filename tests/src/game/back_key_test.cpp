// The keys of the started game around a level: on a phone the back key in play is the
// home button and does not quit; on a desktop F5 in the middle of the win flow reloads a
// fresh scene that the old scene's delay never reaches.
#include <gtest/gtest.h>

#include "src/app/game_scene.h"
#include "src/ui/panel_manager.h"
#include "tests/src/app/started_game.h"

namespace game {
namespace {

using State = GameScene::LoopState;

void TapToStart(engine::testing::Harness& h) {
    GameScene* s = GameScene::Instance();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(h.StepUntil(
        [&] { return s->sLevelController->b_Ready && !PanelManager::Instance()->maskRunning(); },
        10.0f));
    h.Tap({270, 520});
    h.StepFrames(2);
    ASSERT_EQ(s->state(), State::Playing);
}

TEST(BackKey, OnAPhoneInPlayItIsTheHomeButtonNotAQuit) {
    apptest::StartedGame game(engine::RuntimePlatform::Phone);
    ASSERT_TRUE(game.Start());
    TapToStart(game.h);
    game.h.PressKey("escape");
    game.h.StepFrames(2);
    EXPECT_EQ(game.bridge->CountOf("QuitApp"), 0);
    EXPECT_EQ(GameScene::Instance()->state(), State::Home);
    game.h.StepSeconds(1.0f);
    game.h.PressKey("escape");  // at home it quits as before
    game.h.StepFrames(1);
    EXPECT_EQ(game.bridge->CountOf("QuitApp"), 1);
}

TEST(BackKey, F5DuringTheWinDelayReloadsACleanScene) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    ASSERT_TRUE(game.Start());
    TapToStart(game.h);
    ASSERT_TRUE(game.h.StepUntil(
        [] {
            GameScene::Instance()->sLevelController->KillNodeEnemies();
            return GameScene::Instance()->state() == State::Won;
        },
        60.0f));
    game.h.PressKey("f5");
    game.h.StepSeconds(4.0f);
    GameScene* s = GameScene::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->state(), State::Home);
    EXPECT_FALSE(s->sWinPanel);
    EXPECT_FALSE(game.h.log().Contains(engine::LogLevel::Error, "<UI/Prefabs/WinPanel>"));
}

}  // namespace
}  // namespace game
