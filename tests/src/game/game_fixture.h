#pragma once
// The shipped green game scene on a fresh data folder, with the steps the loop tests take:
// a tap on the play area at the stop, a level won by killing each stop as it comes, a death.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/app/game_scene.h"
#include "src/archive/goods_manager.h"
#include "src/ui/panel_manager.h"
#include "tests/common/recording_analytics.h"

namespace game::gametest {

class GameSceneFixture : public ::testing::Test {
  protected:
    GameSceneFixture() {
        engine::Preferences::Close();
        EXPECT_NE(h.LoadScene("GameScene"), nullptr);
        h.StepFrames(3);
        scene = GameScene::Instance();
    }
    ~GameSceneFixture() override {
        engine::WallClock::UseRealClock();
        engine::Application::SetDeveloperMode(false);
        engine::Time::SetTimeScale(1);
        engine::Preferences::Close();
    }

    // At the stop, where the touch surface takes touches, once no panel moves.
    void Tap() {
        EXPECT_TRUE(h.StepUntil(
            [&] {
                return scene->sLevelController->b_Ready && !PanelManager::Instance()->maskRunning();
            },
            10.0f));
        h.Tap({270, 520});
        h.StepFrames(2);
        // The game panel comes once the home panel has faded out.
        h.StepUntil([&] { return static_cast<bool>(scene->sGamePanel); }, 1.0f);
    }
    // Every stop's enemies die as soon as they are in, until the level is won.
    bool WinLevel() {
        return h.StepUntil(
            [&] {
                scene->sLevelController->KillNodeEnemies();
                return scene->state() == GameScene::LoopState::Won;
            },
            60.0f);
    }
    void Die() {
        CharacterPlayer* p = scene->sPlayer.Get();
        ASSERT_NE(p, nullptr);
        p->DoImpactForce(p->f_Hp + 1, 0, 0, PropertyType::None);
        h.StepFrames(1);
        ASSERT_EQ(scene->state(), GameScene::LoopState::Lost);
    }
    int Sent(const std::string& name) const { return static_cast<int>(rec.Named(name).size()); }
    std::string Flat(const std::string& name) const {
        const auto all = rec.Named(name);
        return all.empty() ? std::string() : all.back().flat.value_or("");
    }
    // Whether the panel at `path` was asked for: it is up, or (before its prefab exists)
    // the failed creation was logged.
    bool Asked(const std::string& path, bool up) {
        if (engine::Resources::Exists(path, {".json"})) return up;
        return h.log().Contains(engine::LogLevel::Error, "<" + path + ">");
    }
    static std::string Lent() {
        return GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, "");
    }

    engine::testing::Harness h;
    testing_support::RecordingAnalytics rec;
    GameScene* scene = nullptr;
};

}  // namespace game::gametest
