// The game scene's loop on a fresh data folder: the first touch starts the chapter, the
// real level is won or lost, the win and lose screens come after their delays, a lent
// weapon lasts one level, and the faults of the flow stay mended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_system.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/vcam/camera_brain.h"
#include "src/app/game_scene.h"
#include "src/app/lose_panel.h"
#include "src/app/win_panel.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/level/drop_out_skin.h"
#include "src/ui/panel_manager.h"
#include "tests/src/game/game_fixture.h"

namespace game {
namespace {

using State = GameScene::LoopState;
using GameLoop = gametest::GameSceneFixture;

// Tap waits until the level is ready and no panel moves, so the first tap lands on the play area
// and moves the state from Home to Playing. The second one goes through the same steps and must
// leave the count of chapter_start at 1.
TEST_F(GameLoop, AFreshGameWaitsAtHomeAndATapStartsChapterOne) {
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->state(), State::Home);
    ASSERT_TRUE(scene->sPlayer);
    EXPECT_EQ(scene->sPlayer->f_MaxHp, 200);
    EXPECT_EQ(scene->sPlayer->f_Hp, 200);
    EXPECT_FALSE(scene->sPlayer->b_Start) << "not hurt before the level starts";
    ASSERT_TRUE(scene->temp_Weapon);
    EXPECT_EQ(scene->temp_Weapon->key, "m1911");
    Tap();
    EXPECT_EQ(scene->state(), State::Playing);
    EXPECT_EQ(Sent("chapter_start"), 1);
    EXPECT_NE(Flat("chapter_start").find('1'), std::string::npos) << Flat("chapter_start");
    EXPECT_TRUE(PlayerPrefsManager::HasTimeKey(GameScene::kGameTime));
    EXPECT_TRUE(scene->sPlayer->b_Start);
    EXPECT_TRUE(scene->sGamePanel);
    Tap();
    EXPECT_EQ(Sent("chapter_start"), 1) << "later touches only aim";
}

TEST_F(GameLoop, TheTouchAndTheRocketInOneFrameStartTheLevelOnce) {
    ASSERT_TRUE(scene->sRPGButton);
    // Both hooks are copied before either runs, because they are empty once the chapter has
    // started. Calling the copies stands for a touch and a rocket press already under way in the
    // same frame: the second call must not send another chapter_start.
    ED_Void touch = scene->sShootingController->ED_OnTouch;
    ED_Void rocket = scene->sRPGButton->OnTouchDownStartChapter;
    ASSERT_TRUE(touch != nullptr && rocket != nullptr) << "both hooks armed at home";
    touch();
    rocket();
    EXPECT_EQ(Sent("chapter_start"), 1);
    EXPECT_TRUE(scene->sShootingController->ED_OnTouch == nullptr);
    EXPECT_TRUE(scene->sRPGButton->OnTouchDownStartChapter == nullptr);
}

TEST_F(GameLoop, HealthFollowsTheCharacterLevelAtEachBuild) {
    const struct Row { int level, hp; } rows[] = {{0, 200}, {1, 360}, {9, 1415}};
    int have = 0;
    for (const Row& r : rows) {
        // AddGoodsCount adds to what is held, so each row passes the difference from the level
        // reached before: 0, then 1, then 8 to get from 1 to 9.
        GoodsManager::AddGoodsCount(GoodsType::AttributeLevel, "CharacterLevel", r.level - have,
                                    "test");
        have = r.level;
        // The level is built again after the goods change, and the player is then read through the
        // scene once more, so the health checked is that of the new build.
        scene->sLevelController->LoadLevelMap();
        h.StepFrames(1);
        ASSERT_TRUE(scene->sPlayer);
        EXPECT_EQ(scene->sPlayer->f_MaxHp, r.hp) << "level " << r.level;
        EXPECT_EQ(scene->sPlayer->f_Hp, r.hp);
        EXPECT_EQ(scene->sPlayer->transform()->parent()->gameObject()->name(), "CharacterMove");
    }
}

TEST_F(GameLoop, TheRealLevelIsWonAndTheWinPanelComesTwoSecondsLater) {
    Tap();
    ASSERT_TRUE(WinLevel());
    // Kept in a local because the amount is needed twice later: the win panel must show the same
    // sum, and going on to the next level sets the controller's own count back to 0.
    const int gold = scene->sLevelController->i_GetGold;
    EXPECT_GT(gold, 0);
    EXPECT_TRUE(scene->b_GameEnd);
    EXPECT_EQ(Sent("chapter_end"), 1);
    EXPECT_NE(Flat("chapter_end").find("win"), std::string::npos) << Flat("chapter_end");
    EXPECT_FALSE(PlayerPrefsManager::HasTimeKey(GameScene::kGameTime));
    EXPECT_EQ(scene->sShootingController->en_CameraState, ShootingController::CameraState::Win);
    EXPECT_FALSE(scene->sShootingController->sTouchPanel->gameObject()->activeSelf());
    EXPECT_GE(Sent("level_end"), 1);

    // The home button and Escape do nothing once the level has ended.
    scene->OnGamePanelClickOut();
    h.PressKey("escape");
    h.StepFrames(2);
    EXPECT_EQ(Sent("click_out"), 0);
    EXPECT_EQ(scene->state(), State::Won);

    // Two frames and 1.6 s after the win is still short of the two seconds; the further 1.0 s
    // below brings it to about 2.6 s, past the delay.
    h.StepSeconds(1.6f);
    EXPECT_FALSE(scene->sWinPanel);
    // An empty pointer alone does not show that the panel was not asked for, since a failed
    // creation leaves it empty too. The log tells the two cases apart.
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, "<UI/Prefabs/WinPanel>"));
    h.StepSeconds(1.0f);
    EXPECT_TRUE(Asked("UI/Prefabs/WinPanel", static_cast<bool>(scene->sWinPanel)));
    if (WinPanel* win = scene->sWinPanel.Get()) {
        EXPECT_EQ(win->i_GetGold, gold);
    }
    // Going on: the next level is built at once and the home screen waits for a touch.
    scene->OnWinPanelClickNext();
    h.StepSeconds(0.5f);
    EXPECT_EQ(scene->state(), State::Home);
    EXPECT_TRUE(scene->b_GameEnd) << "until the next touch";
    EXPECT_EQ(scene->sLevelController->i_GetGold, 0);
    Tap();
    EXPECT_EQ(Sent("chapter_start"), 2);
}

TEST_F(GameLoop, ADeathStopsTheEnemiesAndTheLosePanelComesThreeSecondsLater) {
    Tap();
    h.StepSeconds(0.5f);
    Die();
    EXPECT_EQ(Sent("chapter_fail"), 1);
    EXPECT_NE(Flat("chapter_fail").find("lose"), std::string::npos) << Flat("chapter_fail");
    EXPECT_TRUE(scene->sLevelController->b_PlayerDie);
    EXPECT_FALSE(PlayerPrefsManager::HasTimeKey(GameScene::kGameTime));
    scene->sLevelController->KillNodeEnemies();
    h.StepFrames(2);
    EXPECT_EQ(Sent("chapter_end"), 0) << "no win after a death";
    // Read three frames after the fatal hit, one in Die and two above, so the span measured at the
    // end is slightly shorter than the real wait and the comparison with kLosePanelDelay errs on
    // the strict side.
    const float died = engine::Time::time();
    h.StepSeconds(2.6f);
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, "<UI/Prefabs/LosePanel>"));
    EXPECT_FALSE(scene->sLosePanel);
    // Three seconds of game time, which the fall's slow motion stretches.
    EXPECT_TRUE(h.StepUntil(
        [&] { return Asked("UI/Prefabs/LosePanel", static_cast<bool>(scene->sLosePanel)); }, 5.0f));
    EXPECT_GE(engine::Time::time() - died, GameScene::kLosePanelDelay);
}

// Follows one lent weapon through the flow. The sign for awm is used up by the tap that starts the
// level, but the weapon stays in temp_Weapon, so a retry after a death still has it. Only leaving
// through the home button brings back the selected m1911, and the shooting controller must agree
// with the scene both times.
TEST_F(GameLoop, ARetryKeepsALentWeaponAndLeavingRestoresTheSelectedOne) {
    GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WeaponTry, "awm");
    scene->LoadWeapon();
    ASSERT_EQ(scene->temp_Weapon->key, "awm");
    Tap();
    EXPECT_EQ(Lent(), "") << "lent for this level only";
    Die();
    h.StepSeconds(3.5f);
    scene->OnLosePanelClickReset();
    h.StepSeconds(0.5f);
    EXPECT_EQ(scene->state(), State::Home);
    EXPECT_EQ(scene->temp_Weapon->key, "awm");
    EXPECT_EQ(scene->sShootingController->temp_Weapon->key, "awm");
    EXPECT_EQ(Sent("click_reset"), 1);

    Tap();
    // Sets the wall clock to the present and moves it on by hand, so the playing time sent with
    // click_out does not depend on the speed of the run. The 2.2 s puts the figure past 2 and
    // leaves almost 0.8 s for real time spent since the tap before it would reach 3. The fixture's
    // destructor returns to the real clock.
    engine::WallClock::Set(engine::WallClock::LocalSeconds());
    engine::WallClock::Advance(2.2);
    scene->OnGamePanelClickOut();
    h.StepFrames(2);
    EXPECT_EQ(scene->state(), State::Home);
    EXPECT_EQ(scene->temp_Weapon->key, "m1911");
    EXPECT_EQ(scene->sShootingController->temp_Weapon->key, "m1911");
    EXPECT_EQ(Sent("click_out"), 1);
    EXPECT_NE(Flat("click_out").find("time"), std::string::npos) << Flat("click_out");
    EXPECT_NE(Flat("click_out").find("time,2"), std::string::npos) << Flat("click_out");
    EXPECT_FALSE(PlayerPrefsManager::HasTimeKey(GameScene::kGameTime));
}

TEST_F(GameLoop, EscapeInPlayIsTheHomeButton) {
    Tap();
    h.PressKey("escape");
    h.StepFrames(2);
    EXPECT_EQ(scene->state(), State::Home);
    EXPECT_EQ(Sent("click_out"), 1);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(scene->sGamePanel);
}

TEST_F(GameLoop, AWeaponWithoutARecordKeepsTheCarriedOneElseTheDefault) {
    const struct Row {
        const char* carried;  // "" none
        const char* expected;
    } rows[] = {{"m4a1", "m4a1"}, {"", "m1911"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.carried);
        scene->temp_Weapon = *r.carried ? WeaponTemplate::Tem(std::string(r.carried)) : nullptr;
        // Selects a key that has no weapon record, so LoadWeapon has to fall back: m4a1 stays when
        // it is carried, and m1911 comes when nothing is. The missing key must also be named in
        // the error log.
        PlayerPrefsManager::SetString(PrefsKeys::Use(GoodsType::Weapon), "no_such_gun");
        scene->LoadWeapon();
        ASSERT_TRUE(scene->temp_Weapon);
        EXPECT_EQ(scene->temp_Weapon->key, r.expected);
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no_such_gun"));
    }
}

// Every style scene is a playable level with its own map kind and scenery theme.
TEST_F(GameLoop, EveryStyleSceneIsWonThroughItsLevel) {
    const struct Row {
        const char* scene;
        MapType map;
        const char* theme;
    } rows[] = {{"GameScene", MapType::Land, ""},
                {"GameScene_Desert", MapType::Land, "desert"},
                {"GameScene_Snow", MapType::Land, "snow"},
                {"GameScene_Air", MapType::Air, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        ASSERT_NE(h.LoadScene(r.scene), nullptr);
        // The time scale outlives a scene change, and the row before ended in a win that slows
        // time, so it is set back before any steps are counted.
        engine::Time::SetTimeScale(1);
        h.StepFrames(3);
        // The scene loaded by the fixture is gone by now. Tap and WinLevel work through this
        // pointer, so it has to be taken again after every load.
        scene = GameScene::Instance();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->sLevelController->en_MapType, r.map);
        EXPECT_EQ(scene->sLevelController->s_Theme, r.theme);
        ASSERT_TRUE(scene->sLevelController->sMapController) << "a map is built";
        Tap();
        ASSERT_EQ(scene->state(), State::Playing);
        EXPECT_TRUE(WinLevel());
    }
    // The recorder belongs to the fixture and is not cleared between rows, so the four wins add up
    // to one chapter_end each.
    EXPECT_EQ(Sent("chapter_end"), 4);
}

// A skin dropped in the level is offered first; declining it lets the win screen come.
TEST_F(GameLoop, ADroppedSkinIsOfferedBeforeTheWinScreen) {
    Tap();
    ASSERT_TRUE(scene->sGamePanel);
    // The offer is made by hand under the game panel with just the close button the test needs.
    // The drop hook called below then has to find it there and give it the key helmet.
    auto* offer = engine::GameObject::Create("DropOutSkin", scene->sGamePanel->transform());
    auto* drop = offer->AddComponent<DropOutSkin>();
    drop->btn_close.Reset(engine::GameObject::Create("btn_close", offer->transform())
                              ->AddComponent<engine::Button>());
    scene->sLevelController->ED_OnDropOutSkin("helmet", engine::Vector3(0.0f));
    EXPECT_EQ(drop->str_key, "helmet");
    ASSERT_TRUE(WinLevel());
    // Twice the usual two-second delay, so a win screen still absent here is held back by the
    // offer and not by the timer.
    h.StepSeconds(4.0f);
    EXPECT_FALSE(Asked("UI/Prefabs/WinPanel", static_cast<bool>(scene->sWinPanel)))
        << "the offer is up";
    drop->btn_close->onClick();
    // Declining lets the win flow go on; 2.5 s leaves room for a full two-second delay counted
    // from the click.
    h.StepSeconds(2.5f);
    EXPECT_TRUE(Asked("UI/Prefabs/WinPanel", static_cast<bool>(scene->sWinPanel)));
}

// The delays before the screens belong to the scene: leaving the scene or reaching the
// home screen before they end cancels them.
TEST_F(GameLoop, TheDelaysBeforeTheScreensNeverFireElsewhere) {
    const struct Row {
        bool win;
        bool otherScene;  // else the home screen comes first
    } rows[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.win ? "win" : "loss") + (r.otherScene ? ", scene" : ", home"));
        // The checks at the end of a row look for logged panel errors, so entries from an earlier
        // row must not remain.
        h.log().Clear();
        if (!GameScene::Instance()) {
            ASSERT_NE(h.LoadScene("GameScene"), nullptr);
            h.StepFrames(3);
        }
        scene = GameScene::Instance();
        Tap();
        if (r.win)
            ASSERT_TRUE(WinLevel());
        else
            Die();
        // Half a second is well inside both delays, two seconds after a win and three after a
        // loss, so the scene or the home screen changes while the wait is still running.
        h.StepSeconds(0.5f);
        if (r.otherScene) {
            ASSERT_NE(h.LoadScene("GameScene_Snow"), nullptr);
            engine::Time::SetTimeScale(1);  // the win's slow motion went with its scene
            h.StepFrames(2);
            scene = GameScene::Instance();
        } else {
            scene->LoadHomeUI();
            scene->sLevelController->LoadLevelMap();
        }
        // With the 0.5 s before the change this makes 4.5 s, longer than either delay, so a wait
        // that had not been cancelled would have ended by now.
        h.StepSeconds(4.0f);
        for (const char* panel : {"<UI/Prefabs/WinPanel>", "<UI/Prefabs/LosePanel>"})
            EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, panel)) << panel;
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->sWinPanel);
        EXPECT_FALSE(scene->sLosePanel);
        // Rows that changed scene put GameScene back for the next row; the others carry on in the
        // scene they already have, which is at home with a new level.
        if (r.otherScene) {
            EXPECT_EQ(scene->state(), State::Home);
            ASSERT_NE(h.LoadScene("GameScene"), nullptr);
            h.StepFrames(3);
        }
    }
}

// The body is left out of the first-person views and seen by the win camera; the frames
// are kept in the data folder (RAILSHOT_SHOTS: copied there too) to be looked at.
TEST_F(GameLoop, ThePlayerBodyShowsOnlyToTheWinCamera) {
    // Renders the current frame at once and saves it under the given name. The ASSERT inside
    // returns without a value, so the lambda has to stay void.
    auto keep = [&](const char* name) {
        const engine::Bitmap shot = engine::RenderSystem::Current()->RenderNow();
        ASSERT_TRUE(shot.SavePng(h.dataDir() / name));
        if (const char* dir = std::getenv("RAILSHOT_SHOTS")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(h.dataDir() / name, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    };
    // A single bit for the player's body layer. ANDed with a camera's cullingMask it gives 0 when
    // that camera leaves the body out.
    const uint32_t body = 1u << CharacterController::kPlayerRagdollLayer;
    const engine::Camera* main = scene->sShootingController->MainCamera.Get();
    ASSERT_NE(main, nullptr);
    h.StepSeconds(0.5f);
    keep("game_home.png");
    EXPECT_EQ(main->cullingMask & body, 0u);
    Tap();
    // The finger is held down for 1.5 s so that the saved frame shows the view while aiming; it is
    // lifted before the mask is checked and the level is won.
    h.TouchDown({270, 520});
    h.StepSeconds(1.5f);
    keep("game_play.png");
    h.TouchUp({270, 520});
    EXPECT_EQ(main->cullingMask & body, 0u);
    ASSERT_TRUE(WinLevel());
    h.StepSeconds(1.0f);
    keep("game_win.png");
    // The mask is read from the main camera, which the brain drives, so the win camera is first
    // shown to be the live one. Otherwise a visible body would not prove which view brought it in.
    const auto* brain = main->gameObject()->GetComponent<engine::CameraBrain>();
    ASSERT_TRUE(brain && brain->liveCamera());
    EXPECT_EQ(brain->liveCamera()->gameObject(), scene->sShootingController->go_WinCamera.Get());
    EXPECT_NE(main->cullingMask & body, 0u);
    // Together with the 1.0 s above this is 3.5 s after the win, past the two-second delay, so the
    // last picture is taken when the win panel is due.
    h.StepSeconds(2.5f);
    keep("game_winpanel.png");
}

}  // namespace
}  // namespace game
