#pragma once
// The game started the way a player starts it: the first scene on a fresh data folder,
// run until the stored style's scene is up. On the phone platform the native side is a
// scripted bridge; what reached it can be read back.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/wall_clock.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/app/game_application.h"
#include "src/app/loading_scene.h"
#include "tests/common/scripted_bridge.h"

namespace apptest {

inline engine::testing::HarnessOptions PlatformOptions(engine::RuntimePlatform platform) {
    engine::testing::HarnessOptions o;
    o.platform = platform;
    return o;
}

class StartedGame {
  public:
    explicit StartedGame(engine::RuntimePlatform platform = engine::RuntimePlatform::Phone)
        : h(PlatformOptions(platform)) {
        Boot();
    }
    ~StartedGame() {
        engine::WallClock::UseRealClock();
        engine::Preferences::Close();
    }

    // Loads the first scene; true once `scene` is up and no switch runs.
    bool Start(const std::string& scene = "GameScene") {
        h.engine().scenes().sceneLoaded.Add(
            [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
        if (!h.LoadScene("Start")) return false;
        return h.StepUntil(
            [&] {
                return h.engine().scenes().activeSceneName() == scene &&
                       !game::LoadingScene::Loading;
            },
            5.0f);
    }
    // A new run on the same data folder.
    void Restart() {
        h.Restart();
        Boot();
    }
    // The events that reached the bridge ("AnalyticsCustom" name and flat text).
    std::vector<std::pair<std::string, std::string>> Events() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& c : bridge->CallsOf("AnalyticsCustom"))
            out.emplace_back(c.Text(0), c.Text(1));
        return out;
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events())
            n += e.first == name;
        return n;
    }

    engine::testing::Harness h;
    std::shared_ptr<testing_support::ScriptedBridge> bridge;
    std::vector<std::string> loaded;  // scenes in the order they came up

  private:
    void Boot() {
        engine::Preferences::Close();
        bridge = testing_support::ScriptedBridge::Install();
        loaded.clear();
    }
};

}  // namespace apptest
