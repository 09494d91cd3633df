/*
 * Drives a headless engine for tests by injecting input and stepping frames. The constructor
 * settles the data folder, installs the log capture and only then boots, so that boot messages can
 * be captured too; Restart swaps the engine while folder, options and log stay. Gestures are touch
 * injections with frames stepped between them, and the UI and world variants first turn an element
 * or a world point into a screen point. When that fails they log an error and report it, and no
 * touch is sent.
 */
#include "engine/testing/harness.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

namespace {
std::filesystem::path MakeTempDir() {
    // mkdtemp replaces the X characters in place, so it needs this writable copy, which afterwards
    // holds the name of the folder it made.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "railshot-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        Log::Error("cannot make a temporary data folder from {}", pattern);
        std::abort();
    }
    return pattern;
}
}  // namespace

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    // Reads options_, since the parameter has been moved from by now.
    dataDir_ = options_.dataDir.empty() ? MakeTempDir() : std::filesystem::path(options_.dataDir);
    log_ = std::make_unique<LogCapture>();
    if (options_.quietConsole) Log::SetConsoleLevel(LogLevel::Error);
    Boot();
}

Harness::~Harness() {
    // The engine goes before the log capture, so lines logged during its shutdown can still be
    // caught.
    engine_.reset();
    log_.reset();
    Log::SetConsoleLevel(LogLevel::Info);
    // The error_code overload keeps a failed removal from throwing out of the destructor. A folder
    // named by the caller is not removed, whatever keepDataDir says.
    std::error_code ec;
    if (!options_.keepDataDir && options_.dataDir.empty())
        std::filesystem::remove_all(dataDir_, ec);
}

void Harness::Boot() {
    EngineConfig config;
    config.headless = true;
    config.frameStep = options_.frameStep;
    config.seed = options_.seed;
    config.dataDir = dataDir_.string();
    config.language = options_.language;
    config.assetsRoot =
        options_.assetsRoot.empty() ? std::string(RAILSHOT_SOURCE_ASSETS) : options_.assetsRoot;
    config.platform = options_.platform;
    config.windowWidth = options_.screenWidth;
    config.windowHeight = options_.screenHeight;
    engine_ = std::make_unique<Engine>(config);
}

void Harness::Restart() {
    // Boot builds the new engine before its assignment destroys the old one, so without this reset
    // two engines would briefly share the data folder. References taken from engine() are dead
    // afterwards.
    engine_.reset();
    Boot();
}

Scene* Harness::LoadScene(const std::string& name) {
    return engine_->scenes().LoadSceneNow(name);
}

Scene* Harness::NewScene(const std::string& name) {
    Scene* s = world().CreateScene(name);
    world().SetActiveScene(s);
    return s;
}

GameObject* Harness::Instantiate(const std::string& prefabPath, Transform* parent) {
    auto prefab = Prefab::Load(prefabPath);
    // Returns before a scene is made, so a prefab that does not load leaves no extra scene behind.
    if (!prefab) return nullptr;
    if (!world().activeScene()) NewScene();
    return engine::Instantiate(*prefab, parent);
}

GameObject* Harness::Find(const std::string& path) const {
    return engine_->world().FindByPath(path);
}

void Harness::StepFrames(int frames) {
    engine_->StepFrames(frames);
}
void Harness::StepSeconds(float seconds) {
    engine_->StepSeconds(seconds);
}

// The condition is tested before each step and again after the last, so nothing is stepped when it
// already holds, and a maxSeconds of 0 still tests it once. The limit counts the engine's unscaled
// time, not wall time.
bool Harness::StepUntil(const std::function<bool()>& condition, float maxSeconds) {
    const float until = Time::unscaledTime() + maxSeconds;
    while (!condition()) {
        if (Time::unscaledTime() >= until) return false;
        engine_->Step();
    }
    return true;
}

bool Harness::WaitFor(const std::function<bool()>& condition, float maxWallSeconds) {
    // The limit is cut to whole milliseconds: 0.0015 s becomes 1 ms.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(maxWallSeconds * 1000.0f));
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        engine_->Step(0.0f);
        // Leaves the processor to the worker threads instead of spinning on the condition.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Harness::TouchDown(Vector2 p, int finger) {
    Input::InjectTouchDown(p, finger);
}
void Harness::TouchMove(Vector2 p, int finger) {
    Input::InjectTouchMove(p, finger);
}
void Harness::TouchUp(Vector2 p, int finger) {
    Input::InjectTouchUp(p, finger);
}

void Harness::Tap(Vector2 p) {
    TouchDown(p);
    // Without a frame here press and release would reach the engine together.
    StepFrames(1);
    TouchUp(p);
    StepFrames(1);
}

void Harness::Drag(Vector2 from, Vector2 to, int frames) {
    TouchDown(from);
    StepFrames(1);
    // With 4 frames the finger moves to 25, 50, 75 and 100 % of the way, 6 frames in all with
    // press and release. A count of 0 or less skips the loop, so nothing divides by zero and the
    // finger lifts at `to` without a move.
    for (int i = 1; i <= frames; ++i) {
        TouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        StepFrames(1);
    }
    TouchUp(to);
    StepFrames(1);
}

std::optional<Vector2> Harness::UIPoint(const std::string& path) {
    GameObject* g = Find(path);
    if (!g) {
        Log::Error("harness: no object at \"{}\"", path);
        return std::nullopt;
    }
    return UIPoint(*g, path);
}

std::optional<Vector2> Harness::UIPoint(const GameObject& g) {
    return UIPoint(g, g.name());
}

// Both public overloads end here; the label only names the element in errors.
std::optional<Vector2> Harness::UIPoint(const GameObject& g, const std::string& label) {
    if (!g.activeInHierarchy()) {
        Log::Error("harness: \"{}\" is inactive", label);
        return std::nullopt;
    }
    // Objects made since the last frame are not laid out yet; a frame would do it first.
    if (UISystem* ui = UISystem::Current()) ui->UpdateLayout();
    const UIRect r = RectTransformUtil::ScreenRect(g.transform());
    if (r.width <= 0.0f || r.height <= 0.0f) {
        Log::Error("harness: \"{}\" has no rectangle on screen", label);
        return std::nullopt;
    }
    return r.center();
}

bool Harness::TapUI(const std::string& path) {
    const auto p = UIPoint(path);
    if (p) Tap(*p);
    return p.has_value();
}

bool Harness::TapUI(const GameObject& element) {
    const auto p = UIPoint(element);
    if (p) Tap(*p);
    return p.has_value();
}

bool Harness::PressUI(const std::string& path, float seconds) {
    const auto p = UIPoint(path);
    if (!p) return false;
    TouchDown(*p);
    // This frame comes on top of the hold time that follows.
    StepFrames(1);
    StepSeconds(seconds);
    TouchUp(*p);
    StepFrames(1);
    return true;
}

bool Harness::DragWorld(const Camera& camera, Vector3 from, Vector3 to, int frames) {
    // Both ends are projected before the first touch, so a camera that moves during the drag does
    // not change the path.
    const Vector3 a = camera.WorldToScreenPoint(from), b = camera.WorldToScreenPoint(to);
    // z is the depth in front of the camera. At zero or below, x and y do not describe a point the
    // camera sees.
    if (a.z <= 0.0f || b.z <= 0.0f) {
        Log::Error("harness: a drag point is behind the camera {}", camera.gameObject()->name());
        return false;
    }
    Drag(Vector2(a), Vector2(b), frames);
    return true;
}

void Harness::PressKey(const std::string& name) {
    Input::InjectKey(name, true);
    StepFrames(1);
    Input::InjectKey(name, false);
    StepFrames(1);
}

}  // namespace engine::testing
