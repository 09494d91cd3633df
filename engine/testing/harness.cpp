#include "engine/testing/harness.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/input.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace engine::testing {

namespace {
std::filesystem::path MakeTempDir() {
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
    dataDir_ = MakeTempDir();
    log_ = std::make_unique<LogCapture>();
    if (options_.quietConsole) Log::SetConsoleLevel(LogLevel::Error);
    Boot();
}

Harness::~Harness() {
    engine_.reset();
    log_.reset();
    Log::SetConsoleLevel(LogLevel::Info);
    std::error_code ec;
    if (!options_.keepDataDir) std::filesystem::remove_all(dataDir_, ec);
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

bool Harness::StepUntil(const std::function<bool()>& condition, float maxSeconds) {
    const float until = Time::unscaledTime() + maxSeconds;
    while (!condition()) {
        if (Time::unscaledTime() >= until) return false;
        engine_->Step();
    }
    return true;
}

bool Harness::WaitFor(const std::function<bool()>& condition, float maxWallSeconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(maxWallSeconds * 1000.0f));
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        engine_->Step(0.0f);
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
    StepFrames(1);
    TouchUp(p);
    StepFrames(1);
}

void Harness::Drag(Vector2 from, Vector2 to, int frames) {
    TouchDown(from);
    StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        TouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        StepFrames(1);
    }
    TouchUp(to);
    StepFrames(1);
}

void Harness::PressKey(const std::string& name) {
    Input::InjectKey(name, true);
    StepFrames(1);
    Input::InjectKey(name, false);
    StepFrames(1);
}

}  // namespace engine::testing
