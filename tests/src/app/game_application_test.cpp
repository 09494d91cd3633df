/*
 * Drives the whole start-up of the game, from the first scene to the style's scene, and checks
 * what it leaves behind: scenes loaded in order, the single application object, analytics events,
 * stored values and calls to the native bridge. The tests share the StartedGame helper, which is
 * built for a desktop or a phone and then started; settings that start-up reads are put in place
 * between those two steps. Desktop tests look at the log and the analytics file, phone tests at
 * the calls recorded by the bridge. Later tests start from a running game and send it focus, pause
 * and key events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/remote_settings.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/game_setting.h"
#include "src/platform/ads_manager.h"
#include "src/platform/desktop_analytics.h"
#include "src/platform/sample_sound_2d.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/sound_3d.h"
#include "tests/src/app/started_game.h"

using game::GameApplication;

namespace {

// A file that cannot be opened gives an empty list, so a missing analytics file shows up as a
// count of 0 in the callers.
std::vector<std::string> FileLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Searching backwards from position 0 can match only at the very start of the line; the comparison
// then adds 1 or 0.
int CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

TEST(GameStart, AFreshInstallReachesStyleZeroThroughTheLoadingAndBlankScenes) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    ASSERT_TRUE(game.Start("GameScene"));
    // The full list is compared, so an extra, missing or reordered scene load fails as well as a
    // wrong last scene.
    EXPECT_EQ(game.loaded, (std::vector<std::string>{"Start", "LoadingScene", "LoadingBlankScene",
                                                     "GameScene"}));
    EXPECT_EQ(GameApplication::StartupScene, "GameScene");

    GameApplication* app = GameApplication::Instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->gameObject()->name(), "__orloapplication__");
    EXPECT_NE(app->gameObject()->GetComponent<game::Sound2D>(), nullptr);
    EXPECT_NE(app->gameObject()->GetComponent<game::Sound3D>(), nullptr);
    EXPECT_TRUE(game::SampleSound2D::OnKey2Audio);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    // The scene controller made the managers; the archive's first start ran.
    EXPECT_TRUE(game::AdsManager::HasInstance());
    EXPECT_TRUE(game::GameArchives::isInit());
    EXPECT_EQ(game::GameArchives::ChapterIndex(), 1);

    const auto lines = FileLines(game::DesktopAnalytics::TodayFile());
    // The space that ends the prefix closes the last number: a line with "ads_type:30" would not
    // be counted.
    EXPECT_EQ(
        CountStartingWith(lines, "LoginTimes_Install : data:install level_count:3 ads_type:3 "), 1);
    EXPECT_EQ(
        CountStartingWith(lines, "LoginTimes_OpenGame : data:OpenGame level_count:3 ads_type:3 "),
        1);
    EXPECT_TRUE(game.h.log().Contains("Login"));

    // A second start on the same folder: no "Install", another "OpenGame".
    game.Restart();
    ASSERT_TRUE(game.Start("GameScene"));
    const auto again = FileLines(game::DesktopAnalytics::TodayFile());
    EXPECT_EQ(CountStartingWith(again, "LoginTimes_Install"), 1);
    EXPECT_EQ(CountStartingWith(again, "LoginTimes_OpenGame"), 2);
}

TEST(GameStart, ThePhoneSendsTheStartUpCallsToTheBridge) {
    // The remote values 5 and 2 are set before Start and must reach both events, in place of the 3
    // and 3 that the desktop test sees without them.
    apptest::StartedGame game(engine::RuntimePlatform::Phone);
    engine::RemoteSettings::SetForTesting(
        R"({"chapter_level_count_2019": 5, "show_interstitial_rule_type_2019": 2})");
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.bridge->CountOf("Login"), 1);
    const auto events = game.Events();
    // Stops the test here when there are fewer than two events, as the next checks index the list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{
                             "LoginTimes_Install", "data,install,level_count,5,ads_type,2"}));
    EXPECT_EQ(events[1], (std::pair<std::string, std::string>{
                             "LoginTimes_OpenGame", "data,OpenGame,level_count,5,ads_type,2"}));
    // Login comes before the events.
    const auto calls = game.bridge->calls();
    // Here 0 also means "not found". Without any event firstEvent stays 0, and the comparison
    // below fails because no index is smaller.
    size_t login = 0, firstEvent = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].method == "Login") login = i;
        if (calls[i].method == "AnalyticsCustom" && !firstEvent) firstEvent = i;
    }
    EXPECT_LT(login, firstEvent);
}

// With four styles the valid indexes are 0 to 3, so a stored 9 loads the scene of index 3 and a
// stored -1 that of index 0. Only the choice of scene is clamped; the stored number survives
// start-up.
TEST(GameStart, TheStoredStyleIsLoadedAndAnIndexOutsideTheListIsClamped) {
    struct Case {
        int stored;
        const char* scene;
    };
    const auto& styles = game::GameSetting::Instance().lis_SceneStyle;
    // The expected scenes below hold only for a list of four; another length would move the upper
    // clamp.
    ASSERT_EQ(styles.size(), 4u);
    for (const Case& c : {Case{2, "GameScene_Air"}, Case{3, "GameScene_Snow"},
                          Case{9, "GameScene_Snow"}, Case{-1, "GameScene"}}) {
        apptest::StartedGame game(engine::RuntimePlatform::Desktop);
        // Written after the game is built and before Start, because start-up reads the stored
        // style to choose its scene.
        game::GoodsManager::SignGoods(game::GoodsType::SceneStyle,
                                      game::SignActionType::NowSceneStyle, c.stored);
        ASSERT_TRUE(game.Start(c.scene)) << c.stored;
        EXPECT_EQ(GameApplication::StartupScene, c.scene);
        // The stored value is left as it was.
        EXPECT_EQ(game::GoodsManager::GetSignGoods(game::GoodsType::SceneStyle,
                                                   game::SignActionType::NowSceneStyle, 0),
                  c.stored);
    }
    // Index 1 is the one style that the cases above do not load.
    EXPECT_EQ(GameApplication::StyleSceneName(1), "GameScene_Desert");
}

// --goto: the whole start-up runs (login, the archive), then the named scene comes up the
// way a style scene would, through the loading and blank scenes.
TEST(GameStart, AGotoSceneReplacesTheStyleSceneAfterStartUp) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    // A static value, so it outlives a single start; the end of the test checks that Restart
    // empties it.
    GameApplication::GotoScene = "UIGallery";
    ASSERT_TRUE(game.Start("UIGallery"));
    EXPECT_EQ(game.loaded, (std::vector<std::string>{"Start", "LoadingScene", "LoadingBlankScene",
                                                     "UIGallery"}));
    EXPECT_EQ(GameApplication::StartupScene, "GameScene") << "the style's scene is still known";
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    game.Restart();
    EXPECT_TRUE(GameApplication::GotoScene.empty()) << "one run's choice";
}

TEST(GameStart, AnEmptyStyleNameLeavesTheAppInItsFirstScene) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    auto& setting = game::GameSetting::Instance();
    // The settings object is shared by the tests in this process, so the list is copied here and
    // put back at the end.
    const auto saved = setting.lis_SceneStyle;
    // One entry with an empty name: index 0 is valid, yet there is no scene to go to.
    setting.lis_SceneStyle = {{""}};
    ASSERT_NE(game.h.LoadScene("Start"), nullptr);
    // The scenes are loaded over several frames, so a start-up that wrongly went on would have
    // time to show itself.
    game.h.StepFrames(30);
    EXPECT_EQ(game.h.engine().scenes().activeSceneName(), "Start");
    EXPECT_FALSE(game::LoadingScene::Loading);
    // With no entries at all, asking for index 0 must give an empty name and not read past the
    // list.
    setting.lis_SceneStyle = {};
    EXPECT_EQ(GameApplication::StyleSceneName(0), "");
    setting.lis_SceneStyle = saved;
}

// A phone game that has already started when the test body begins. The constructor uses
// EXPECT_TRUE because the ASSERT macros return from their function, which a constructor does not
// allow.
class StartedPhone : public ::testing::Test, public apptest::StartedGame {
  protected:
    StartedPhone() { EXPECT_TRUE(Start()); }
};

TEST_F(StartedPhone, LosingFocusSchedulesTheRemindersAndGainingItOnlyClears) {
    // Drops the calls made during start-up, so the counts below begin at zero.
    bridge->ClearCalls();
    h.SetFocus(false);
    // Old reminders are cleared before a new set counts, so leaving twice does not pile them up.
    EXPECT_EQ(bridge->CountOf("ClearAllLocalNotifications"), 1);
    const auto scheduled = bridge->CallsOf("AddLocalNotification");
    ASSERT_EQ(scheduled.size(), 7u);
    // Each takes one alternative of its message record.
    const std::string nextDay = scheduled[0].Text();
    const std::vector<std::string> variants = {"Your squad is waiting. Jump back in!",
                                               "New enemies have landed. Come and stop them!",
                                               "Your weapons are ready. One more chapter?"};
    EXPECT_NE(std::find(variants.begin(), variants.end(), nextDay), variants.end()) << nextDay;
    EXPECT_TRUE(game::PlayerPrefsManager::HasTimeKey(game::PrefsKeys::kOfflineEarnings));
    // Kept to compare with the value after the second departure.
    const double leftAt = game::PlayerPrefsManager::GetDouble(game::PrefsKeys::kOfflineEarnings);

    h.SetFocus(true);
    // The counts run on from the first departure: one more clearing makes 2, while the reminders
    // stay at 7.
    EXPECT_EQ(bridge->CountOf("ClearAllLocalNotifications"), 2);
    EXPECT_EQ(bridge->CountOf("AddLocalNotification"), 7);

    // Leaving again keeps the first departure not yet paid.
    engine::WallClock::Set(engine::WallClock::LocalSeconds() + 600);
    // Ten minutes after the first departure the seven reminders are scheduled again, 14 in all,
    // but the recorded time must still equal leftAt; moving it forward would lose the time already
    // earned.
    h.SetFocus(false);
    EXPECT_EQ(bridge->CountOf("AddLocalNotification"), 14);
    EXPECT_EQ(game::PlayerPrefsManager::GetDouble(game::PrefsKeys::kOfflineEarnings), leftAt);
}

// Pausing and losing focus are separate events: a pause stores the time of departure but schedules
// no reminders.
TEST_F(StartedPhone, PausingRecordsTheDepartureTime) {
    EXPECT_FALSE(game::PlayerPrefsManager::HasTimeKey(game::PrefsKeys::kOfflineEarnings));
    h.SetPaused(true);
    EXPECT_TRUE(game::PlayerPrefsManager::HasTimeKey(game::PrefsKeys::kOfflineEarnings));
    h.SetPaused(false);
    EXPECT_EQ(bridge->CountOf("AddLocalNotification"), 0);
}

TEST_F(StartedPhone, TheBackKeyQuitsThroughTheBridge) {
    h.PressKey("escape");
    // A key press takes effect in a frame, so one must run before the result is checked.
    h.StepFrames(1);
    EXPECT_EQ(bridge->CountOf("QuitApp"), 1);
}

TEST(GameStartDesktop, TheBackKeyDoesNotQuitOnADesktop) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    ASSERT_TRUE(game.Start());
    game.h.PressKey("escape");
    game.h.StepFrames(1);
    // Looks in the log, where the first desktop test also finds its "Login" entry.
    EXPECT_FALSE(game.h.log().Contains("QuitApp"));
}

TEST(GameStartDesktop, F5ReloadsTheActiveScene) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    ASSERT_TRUE(game.Start());
    // Forgets the scenes of start-up, so the list below holds the reload alone. It has one entry:
    // F5 loads the active scene directly, without the loading and blank scenes.
    game.loaded.clear();
    game.h.PressKey("f5");
    game.h.StepFrames(2);
    EXPECT_TRUE(game.h.log().Contains("F5: reloading scene GameScene"));
    EXPECT_EQ(game.loaded, (std::vector<std::string>{"GameScene"}));
    EXPECT_NE(GameApplication::Instance(), nullptr);
}

// The application object outlives scene changes, so loading the first scene again brings a second
// one next to it. The newcomer must remove itself, and without starting up: after 30 frames the
// active scene is still "Start".
TEST(GameStartDesktop, ASecondApplicationStandsDown) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    ASSERT_TRUE(game.Start());
    GameApplication* first = GameApplication::Instance();
    game.h.LoadScene("Start");  // the first scene again
    game.h.StepFrames(30);
    EXPECT_EQ(GameApplication::Instance(), first);
    EXPECT_EQ(engine::World::Current().FindObjectsOfType<GameApplication>().size(), 1u);
    EXPECT_TRUE(game.h.log().Contains("a second GameApplication is removed"));
    EXPECT_EQ(game.h.engine().scenes().activeSceneName(), "Start");
}

}  // namespace

namespace {

// Instance() makes the object when none exists, while HasInstance() only asks; the order matters,
// since calling Instance() first would make the check for absence fail.
TEST(GameStartDesktop, AskingForTheApplicationWithoutOneMakesOneThatStartsUp) {
    apptest::StartedGame game(engine::RuntimePlatform::Desktop);
    game.h.NewScene();
    EXPECT_FALSE(GameApplication::HasInstance());
    GameApplication* app = GameApplication::Instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GameApplication::Instance(), app);
    EXPECT_EQ(app->gameObject()->name(), "__orloapplication__");
    // The object made on demand goes through the same start-up over a number of frames, so the
    // test steps until the scene is active.
    EXPECT_TRUE(game.h.StepUntil(
        [&] { return game.h.engine().scenes().activeSceneName() == "GameScene"; }));
}

}  // namespace
