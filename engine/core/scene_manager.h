#pragma once
// Scene loading by name from "Scenes/<name>.json": replacing every open scene
// (objects marked to survive stay) or additively; at once at the end of the frame,
// or over several frames with progress and completion.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/core/prefab.h"

namespace engine {

class Engine;
enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
  public:
    float progress() const { return progress_; }  // 0..0.9 while loading, 1 when done
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // False holds the load at 0.9 until set (a loading screen's fade, say).
    bool allowSceneActivation = true;
    Delegate<AsyncOperation&> completed;

  private:
    friend class SceneManager;
    std::string scene;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool unload = false;
    int stage = 0;
    Json json;
    std::vector<std::unique_ptr<GameObject>> roots;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
  public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    static SceneManager& Current();

    // The load happens at the end of this frame.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads now (engine side and tests); answers the scene, none when it failed.
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    Scene* activeScene() const;
    std::string activeSceneName() const;
    bool SceneExists(const std::string& name) const;
    // Raised after a scene's objects are created and it is active.
    Delegate<Scene&, LoadSceneMode> sceneLoaded;
    Delegate<const std::string&> sceneUnloaded;

    // Engine side: one step of every pending operation (end of frame).
    void Process();
    bool busy() const { return !operations_.empty(); }

  private:
    void Step(AsyncOperation& op);
    bool Parse(AsyncOperation& op);
    Scene* Activate(AsyncOperation& op);
    void Unload(Scene* scene);
    void Finish(AsyncOperation& op, bool failed);

    Engine& engine_;
    std::vector<std::shared_ptr<AsyncOperation>> operations_;
};

}  // namespace engine
