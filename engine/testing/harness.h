#pragma once
// Boots the engine headless on a temporary data folder with a fixed seed, and
// drives it the way a player would: frames, seconds, touches, keys, focus.
//
//   engine::testing::Harness h;
//   h.LoadScene("Main");
//   h.Tap({270, 480});
//   EXPECT_TRUE(h.TapUI("Canvas/Panel/Buy"));
//   h.StepSeconds(2);
//   EXPECT_TRUE(h.log().Contains("..."));
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"

namespace engine {
class Camera;
}

namespace engine::testing {

struct HarnessOptions {
    uint64_t seed = 1;
    float frameStep = 1.0f / 60.0f;
    std::string language = "english";
    std::string assetsRoot;  // empty: the project's assets
    int screenWidth = 540;
    int screenHeight = 960;
    bool quietConsole = true;  // only errors reach the console
    bool keepDataDir = false;  // leave the temporary folder for inspection
    // A data folder of the caller's (kept): runs that share progress, as restarts do.
    std::string dataDir;
    RuntimePlatform platform = RuntimePlatform::Desktop;
};

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    LogCapture& log() { return *log_; }

    // Loads "Scenes/<name>" replacing the open scenes, now.
    Scene* LoadScene(const std::string& name);
    // An empty scene to build a test in.
    Scene* NewScene(const std::string& name = "Test");
    GameObject* Instantiate(const std::string& prefabPath, Transform* parent = nullptr);
    GameObject* Find(const std::string& path) const;

    void StepFrames(int frames = 1);
    void StepSeconds(float seconds);
    // Steps until the condition holds or `maxSeconds` pass; answers the condition.
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds = 10.0f);
    // For work off the main thread (network, digests): runs zero-length frames, so the
    // clocks stand still, until the condition holds or `maxWallSeconds` of wall time pass.
    bool WaitFor(const std::function<bool()>& condition, float maxWallSeconds = 10.0f);

    // Screen points, origin bottom-left.
    void TouchDown(Vector2 point, int finger = 0);
    void TouchMove(Vector2 point, int finger = 0);
    void TouchUp(Vector2 point, int finger = 0);
    // Down, one frame, up, one frame.
    void Tap(Vector2 point);
    // Down at `from`, moves over `frames` frames to `to`, up.
    void Drag(Vector2 from, Vector2 to, int frames = 10);
    // UI elements by object path ("Canvas/Panel/Buy"), touched at the centre of their
    // rectangle on screen (after the canvas scaler), as a player's finger would. False,
    // with an error logged, when no active element with a rectangle is at the path.
    bool TapUI(const std::string& path);
    // The same for an element in hand (panels made at run time carry their prefab path,
    // slashes and all, as their name).
    bool TapUI(const GameObject& element);
    // Down, held for `seconds`, up.
    bool PressUI(const std::string& path, float seconds);
    // The screen point those touch, laid out as of now.
    std::optional<Vector2> UIPoint(const std::string& path);
    std::optional<Vector2> UIPoint(const GameObject& element);

    // A drag between world points as the camera sees them. False, with an error logged,
    // when either point is behind the camera.
    bool DragWorld(const Camera& camera, Vector3 from, Vector3 to, int frames = 10);

    void PressKey(const std::string& name);
    void SetFocus(bool focused) { engine_->SetFocus(focused); }
    void SetPaused(bool paused) { engine_->SetPaused(paused); }

    // Tears the engine down and boots a new one on the same data folder (a restart).
    void Restart();

  private:
    void Boot();
    std::optional<Vector2> UIPoint(const GameObject& element, const std::string& label);

    HarnessOptions options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
