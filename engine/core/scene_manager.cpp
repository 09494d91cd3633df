/*
 * Queues scene loads and unloads and advances the front one by a step per Process call, so they
 * finish in the order requested. A load first reads the JSON and builds its roots inside the
 * operation, then activates them in a new scene; a Single load unloads the open scenes only at
 * that point, so a file that fails to parse leaves them open. LoadSceneNow runs the same steps at
 * once, ahead of anything queued.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace {
std::string ScenePath(const std::string& name) {
    return "Scenes/" + name;
}
}  // namespace

SceneManager& SceneManager::Current() {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("no engine is running: create an engine::Engine first");
        // The function returns a reference, so it has no way to answer none.
        std::abort();
    }
    return e->scenes();
}

bool SceneManager::SceneExists(const std::string& name) const {
    return Resources::Exists(ScenePath(name), {".json"});
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    op->mode = mode;
    op->stage = 1;  // parse and activate in the same end-of-frame step
    operations_.push_back(op);
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    AsyncOperation op;
    op.scene = name;
    op.mode = mode;
    if (!Parse(op)) {
        Finish(op, true);
        return nullptr;
    }
    Scene* s = Activate(op);
    Finish(op, false);
    return s;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    op->mode = mode;
    operations_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    op->unload = true;
    operations_.push_back(op);
    return op;
}

Scene* SceneManager::activeScene() const {
    return engine_.world().activeScene();
}

std::string SceneManager::activeSceneName() const {
    Scene* s = activeScene();
    return s ? s->name() : std::string();
}

bool SceneManager::Parse(AsyncOperation& op) {
    auto file = Resources::Resolve(ScenePath(op.scene), {".json"});
    if (!file) {
        Log::Error("scene \"{}\" not found (looked for {}.json under {})", op.scene,
                   ScenePath(op.scene), Resources::Root().string());
        return false;
    }
    auto json = ReadJsonFile(*file);
    if (!json) return false;
    // Not a scene at all: fails like a missing file rather than loading as an empty scene.
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        Log::Error("{}: not a scene: a scene is a JSON object with a list \"objects\"",
                   file->string());
        return false;
    }
    op.json = std::move(*json);
    op.roots = BuildSceneObjects(op.json, file->string());
    return true;
}

Scene* SceneManager::Activate(AsyncOperation& op) {
    World& world = engine_.world();
    if (op.mode == LoadSceneMode::Single) {
        // The new roots were already built by Parse, so cached assets they hold count as used and
        // survive the cleanup below.
        for (Scene* s : world.Scenes())
            Unload(s);
        // Nothing of the old scenes is used any more.
        Resources::UnloadUnusedAssets();
    }
    Scene* scene = world.CreateScene(op.scene);
    if (op.mode == LoadSceneMode::Single) world.SetActiveScene(scene);
    for (auto& r : op.roots)
        world.Adopt(std::move(r), nullptr, scene);
    // Callers may keep the operation long after the load, so the moved-from slots and the parsed
    // JSON are let go here.
    op.roots.clear();
    op.json = Json();
    sceneLoaded(*scene, op.mode);
    return scene;
}

void SceneManager::Unload(Scene* scene) {
    if (!scene) return;
    // Copied because the scene may be gone by the time sceneUnloaded is raised.
    const std::string name = scene->name();
    engine_.NotifySceneUnloading(*scene);
    engine_.world().UnloadSceneNow(scene);
    sceneUnloaded(name);
}

void SceneManager::Finish(AsyncOperation& op, bool failed) {
    // All three are set before the callbacks run, so handlers see the final state. A failed
    // operation also reports progress 1; only failed() tells the two apart.
    op.failed_ = failed;
    op.done_ = true;
    op.progress_ = 1.0f;
    op.completed(op);
}

void SceneManager::Step(AsyncOperation& op) {
    if (op.unload) {
        Scene* s = engine_.world().FindScene(op.scene);
        // An unknown name still finishes the operation, as failed, so the queue moves on.
        if (!s) Log::Warning("scene \"{}\" is not loaded and cannot be unloaded", op.scene);
        Unload(s);
        Finish(op, s == nullptr);
        return;
    }
    // Stage 0: read and build; stage 1+: activate when allowed.
    if (op.stage == 0 || (op.stage == 1 && op.roots.empty() && op.json.is_null())) {
        if (!Parse(op)) {
            Finish(op, true);
            return;
        }
        op.progress_ = 0.9f;
        if (op.stage == 0) {
            op.stage = 1;
            return;
        }
    }
    // A held load stays at the front of the queue and keeps every later operation waiting.
    if (!op.allowSceneActivation) return;
    Activate(op);
    Finish(op, false);
}

void SceneManager::Process() {
    if (operations_.empty()) return;
    // One operation at a time, in order; later ones wait.
    auto op = operations_.front();
    Step(*op);
    if (op->isDone()) operations_.erase(operations_.begin());
}

}  // namespace engine
