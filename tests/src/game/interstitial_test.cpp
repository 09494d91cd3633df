// The breaks of the loop ask for an interstitial, each naming where it came from: going
// on from the win screen, retrying from the lose screen, leaving a level. The started game
// on a desktop, from chapter 5 on (below it the ads manager asks for none).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/wall_clock.h"
#include "src/app/game_scene.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/ui/panel_manager.h"
#include "tests/common/recording_analytics.h"
#include "tests/src/app/started_game.h"

namespace game {
namespace {

using State = GameScene::LoopState;

class Interstitial : public ::testing::Test, public apptest::StartedGame {
  protected:
    Interstitial() : StartedGame(engine::RuntimePlatform::Desktop) {}

    void Tap(GameScene* s) {
        EXPECT_TRUE(h.StepUntil(
            [&] {
                return s->sLevelController->b_Ready && !PanelManager::Instance()->maskRunning();
            },
            10.0f));
        h.Tap({270, 520});
        h.StepFrames(2);
        ASSERT_EQ(s->state(), State::Playing);
    }
    // Requests that reached the ads manager: shown (with the caller's entries) or, with no
    // ad loaded, reported as failed.
    size_t Requests() const {
        return rec->Named("ads_interstitial").size() + rec->Named("ads_interstitialFail").size();
    }
    std::optional<testing_support::RecordingAnalytics> rec;  // after start-up's own
};

TEST_F(Interstitial, EachBreakOfTheLoopAsksForOneNamingItsScreen) {
    ASSERT_TRUE(Start());
    rec.emplace();
    PlayerPrefsManager::SetInt(PrefsKeys::kChapterIndex, 5);
    engine::WallClock::Set(engine::WallClock::LocalSeconds());
    GameScene* s = GameScene::Instance();
    ASSERT_NE(s, nullptr);
    const struct Row {
        const char* how;
        const char* from;
    } rows[] = {{"next", "winpanel"}, {"reset", "losepanel"}, {"out", "losepanel"}};
    size_t asked = 0, shownBefore = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        engine::WallClock::Advance(31);  // past the pause between two
        Tap(s);
        const std::string how = r.how;
        if (how == "next") {
            ASSERT_TRUE(h.StepUntil(
                [&] {
                    s->sLevelController->KillNodeEnemies();
                    return s->state() == State::Won;
                },
                60.0f));
            h.StepSeconds(2.5f);
            EXPECT_EQ(Requests(), asked) << "not before going on";
            s->OnWinPanelClickNext();
        } else if (how == "reset") {
            s->sPlayer->DoImpactForce(s->sPlayer->f_Hp + 1, 0, 0, PropertyType::None);
            h.StepSeconds(4.0f);
            s->OnLosePanelClickReset();
        } else {
            s->OnGamePanelClickOut();
        }
        h.StepFrames(2);
        ASSERT_EQ(Requests(), asked + 1);
        const auto shown = rec->Named("ads_interstitial");
        if (shownBefore < shown.size()) {
            EXPECT_NE(shown.back().flat.value_or("").find(r.from), std::string::npos)
                << shown.back().flat.value_or("");
        }
        shownBefore = shown.size();
        asked = Requests();
        h.StepSeconds(0.5f);
        EXPECT_EQ(s->state(), State::Home);
    }
}

}  // namespace
}  // namespace game
