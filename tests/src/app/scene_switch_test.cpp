/*
 * Runs scene switches through LoadingScene on the desktop platform and checks which scenes come
 * up, in what order, and where a switch ends when a scene is missing. The fixture starts the game
 * first. A test then calls GotoScene and steps frames until the static Loading flag clears. The
 * recorded list `loaded` shows the path taken, while the active scene name shows only where it
 * ended.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "src/app/loading_scene.h"
#include "src/app/loading_scene_fade.h"
#include "tests/src/app/started_game.h"

using game::LoadingScene;

namespace {

class SceneSwitch : public ::testing::Test, public apptest::StartedGame {
  protected:
    SceneSwitch() : StartedGame(engine::RuntimePlatform::Desktop) {
        EXPECT_TRUE(Start());
        // Start records the boot's own scenes too, so the list is emptied here and the tests can
        // compare it with exactly what their switch loaded.
        loaded.clear();
    }
    std::string Active() { return h.engine().scenes().activeSceneName(); }
    bool WaitIdle() {
        return h.StepUntil([] { return !LoadingScene::Loading; }, 5.0f);
    }
};

TEST_F(SceneSwitch, TheFirstRequestWinsAndTheBlankSceneIsAlwaysPassed) {
    LoadingScene::GotoScene("GameScene_Air", "LoadingScene");
    LoadingScene::GotoScene("GameScene_Snow", "LoadingScene");  // same frame: dropped
    EXPECT_TRUE(LoadingScene::Loading);
    EXPECT_EQ(LoadingScene::NextScene, "GameScene_Air");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Active(), "GameScene_Air");
    EXPECT_EQ(loaded,
              (std::vector<std::string>{"LoadingScene", "LoadingBlankScene", "GameScene_Air"}));
    EXPECT_EQ(h.Find("LoadingScene"), nullptr);
    // One more frame catches a loading object that would come back after the switch has reported
    // its end.
    h.StepFrames(1);
    EXPECT_EQ(h.Find("LoadingScene"), nullptr);

    loaded.clear();
    LoadingScene::GotoScene("GameScene_Air", "LoadingScene");  // the scene already shown
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(loaded,
              (std::vector<std::string>{"LoadingScene", "LoadingBlankScene", "GameScene_Air"}));
    EXPECT_TRUE(h.log().Contains("Loading Blank Scene: release resources."));
}

TEST_F(SceneSwitch, RequestsDuringASwitchAreDropped) {
    LoadingScene::GotoScene("GameScene_Desert", "LoadingScene");
    for (int i = 0; i < 20 && LoadingScene::Loading; ++i) {
        h.StepFrames(1);
        LoadingScene::GotoScene("GameScene_Snow", "LoadingScene");
    }
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Active(), "GameScene_Desert");
    // The active scene shows only the last stop. The count over the whole list also rules out that
    // the dropped scene came up in between.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "GameScene_Snow"), 0);
}

TEST_F(SceneSwitch, TheCoverFadesOnRealTimeEvenWhenTheGameIsStopped) {
    // With the time scale at zero, a fade that counted scaled time would never end and WaitIdle
    // would give up.
    engine::Time::SetTimeScale(0);
    LoadingScene::GotoScene("GameScene_Snow", "LoadingScene");
    h.StepFrames(2);  // the loading scene is up
    auto* fade = h.Find("LoadingScene")
                     ? h.Find("LoadingScene")->GetComponent<game::LoadingSceneFade>()
                     : nullptr;
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->image);
    EXPECT_TRUE(fade->gameObject()->dontDestroyOnLoad());
    // The component's own color is the target, with alpha 1, while the image starts near alpha 0
    // and is faded towards it.
    const engine::Color authored = fade->color;
    EXPECT_FLOAT_EQ(authored.a, 1.0f);
    EXPECT_LT(fade->image->color.a, 0.2f);  // starts transparent white
    h.StepSeconds(0.3f);
    // Covered: the switch runs behind the cover, then it fades out and goes.
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Active(), "GameScene_Snow");
    EXPECT_EQ(h.Find("LoadingScene"), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(SceneSwitch, AMissingTargetEndsTheSwitchInTheBlankScene) {
    LoadingScene::GotoScene("NoSuchScene", "LoadingScene");
    ASSERT_TRUE(WaitIdle());
    // The blank scene is already loaded when the target fails, so it stays active, and Loading
    // must still clear or later requests would be dropped.
    EXPECT_EQ(Active(), "LoadingBlankScene");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "\"NoSuchScene\" could not be loaded"));
    LoadingScene::GotoScene("GameScene", "LoadingScene");  // a later switch still works
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Active(), "GameScene");
}

TEST_F(SceneSwitch, AMissingLoadingSceneSwitchesDirectly) {
    LoadingScene::GotoScene("GameScene_Air", "NoLoadingScene");
    h.StepFrames(3);
    EXPECT_FALSE(LoadingScene::Loading);
    EXPECT_EQ(Active(), "GameScene_Air");
    EXPECT_TRUE(
        h.log().Contains(engine::LogLevel::Error, "loading scene \"NoLoadingScene\" is missing"));
}

TEST_F(SceneSwitch, TheApplicationObjectSurvivesEverySwitch) {
    game::GameApplication* app = game::GameApplication::Instance();
    engine::Ref<game::GameApplication> ref(app);
    LoadingScene::GotoScene("GameScene_Desert", "LoadingScene");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(ref);
    // The same pointer as before shows that the switch did not replace the application object with
    // a new one.
    EXPECT_EQ(game::GameApplication::Instance(), app);
    EXPECT_EQ(app->gameObject()->name(), "__orloapplication__");
}

}  // namespace
