/*
 * Runs a scene switch in two halves joined by the static Loading and NextScene. GotoScene records
 * the target and opens the loading scene; the object there starts on its own in Awake, covers the
 * screen and runs LoadingRoutine, which reads NextScene and finally clears Loading.
 */
#include "src/app/loading_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace game {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(LoadingScene)

namespace {
// The constant exists only for its initializer, which registers the reset. Both statics outlive an
// engine, and a Loading left true by an interrupted switch would make GotoScene drop every later
// request.
[[maybe_unused]] const bool kResetsPerEngine = [] {
    engine::EngineStatics::OnReset([] {
        LoadingScene::Loading = false;
        LoadingScene::NextScene.clear();
    });
    return true;
}();
}  // namespace

void LoadingScene::GotoScene(const std::string& nextSceneName,
                             const std::string& loadingSceneName) {
    if (Loading) return;
    Loading = true;
    NextScene = nextSceneName;
    auto& scenes = engine::SceneManager::Current();
    auto op = scenes.LoadSceneAsync(loadingSceneName, engine::LoadSceneMode::Additive);
    op->completed.Add([loadingSceneName](engine::AsyncOperation& done) {
        if (!done.failed()) return;
        // Without a loading scene the switch still happens, only uncovered.
        engine::Log::Error("loading scene \"{}\" is missing: switching to \"{}\" directly",
                           loadingSceneName, NextScene);
        // Cleared first, so a GotoScene issued while the target loads is not dropped.
        Loading = false;
        engine::SceneManager::Current().LoadScene(NextScene);
    });
}

void LoadingScene::Awake() {
    // Needed because both later loads use Single mode, which would otherwise take this object and
    // its coroutine away.
    engine::DontDestroyOnLoad(gameObject());
    Init();
    engine::Ref<LoadingScene> self(this);
    Enter([self] {
        if (LoadingScene* s = self.Get()) s->Routines().Start(s->LoadingRoutine());
    });
}

engine::Routine LoadingScene::LoadingRoutine() {
    auto& scenes = engine::SceneManager::Current();
    auto blank = scenes.LoadSceneAsync(kBlankScene, engine::LoadSceneMode::Single);
    // Polled with plain frame waits: a capturing WaitUntil temporary is destroyed twice
    // by this compiler's coroutines.
    while (!blank->isDone())
        co_await engine::NextFrame{};
    auto next = scenes.LoadSceneAsync(NextScene, engine::LoadSceneMode::Single);
    while (!next->isDone())
        co_await engine::NextFrame{};
    if (next->failed()) engine::Log::Error("scene switch: \"{}\" could not be loaded", NextScene);
    engine::Ref<LoadingScene> self(this);
    Exit([self] {
        if (LoadingScene* s = self.Get()) engine::Destroy(s->gameObject());
        // Outside the check, so the flag clears even when the object is already gone.
        Loading = false;
    });
}

}  // namespace game
