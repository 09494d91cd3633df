#pragma once
// The engine: owns the world and the systems and runs the frame loop.
//
//   1. platform events (input, focus, pause), main-thread work
//   2. while scaled time allows: physics-step hooks, world step, contacts
//   3. first-frame hooks, per-frame hooks, routines
//   4. tweens, animators, carts, particles, audio, late hooks, camera blending
//   5. rendering (window or screenshot)
//   6. deferred destroys, scene-load steps
//
// Headless runs step a virtual clock by a fixed frame step as fast as they can.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine_system.h"
#include "engine/core/world.h"

namespace engine {

class Window;
class SceneManager;

struct EngineConfig {
    bool headless = true;
    bool developer = false;          // --dev: developer keys and cheats
    float frameStep = 1.0f / 60.0f;  // virtual clock step when headless, seconds
    std::optional<uint64_t> seed;    // Random's seed; none: from the clock
    std::string dataDir;             // empty: the per-user folder
    std::string language;            // empty: from the environment
    std::string assetsRoot;          // empty: keep the current root
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    bool logToFile = true;  // "Player.log" in the data folder
    RuntimePlatform platform =
        RuntimePlatform::Desktop;  // Phone: the game talks to a native bridge
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine, or none.
    static Engine* Current();

    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    Window* window() { return window_.get(); }

    // One frame. `realDelta` < 0: the virtual step when headless, the measured
    // wall time otherwise.
    void Step(float realDelta = -1.0f);
    void StepFrames(int frames);
    // Steps frames until `seconds` of real (virtual) time have passed.
    void StepSeconds(float seconds);
    // Runs until Application::Quit() or the window closes. `maxFrames` / `maxSeconds`
    // stop it early when positive.
    int Run(int maxFrames = 0, float maxSeconds = 0.0f);

    // Rendering happens every frame with a window; headless only when asked.
    void RequestRender() { renderRequested_ = true; }

    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }
    // Tells every system a scene is going away.
    void NotifySceneUnloading(Scene& scene);

    // Focus and pause, from the window or injected by tests.
    void SetFocus(bool focused);
    void SetPaused(bool paused);

  private:
    void PumpPlatformEvents();
    void Shutdown();

    EngineConfig config_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Window> window_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    Engine* previous_ = nullptr;
    uint64_t lastCounter_ = 0;
    bool renderRequested_ = false;
    bool paused_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
