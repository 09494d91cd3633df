/*
 * Builds the running engine, drives it frame by frame and takes it down. The constructor resets
 * the shared state, opens the world and window, then creates the registered systems; Step runs one
 * frame, calling the world's hooks and the systems' hooks in a fixed order; Shutdown releases what
 * was built. Run, StepFrames and StepSeconds are loops around Step that stop once the application
 * is quitting. Time, Input and Application are shared by the whole process, so a new engine resets
 * them for itself.
 */
#include "engine/core/engine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/window.h"

namespace engine {

namespace {
Engine*& CurrentSlot() {
    static Engine* current = nullptr;
    return current;
}

std::vector<SystemRegistration>& Registrations() {
    static std::vector<SystemRegistration> all;
    return all;
}

std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return name;
}
}  // namespace

void SystemRegistry::Register(SystemRegistration registration) {
    Registrations().push_back(std::move(registration));
}

const std::vector<SystemRegistration>& SystemRegistry::All() {
    return Registrations();
}

Engine* Engine::Current() {
    return CurrentSlot();
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    // Remembers the engine that was current so Shutdown can put it back; nested engines must
    // therefore be shut down in reverse order of creation.
    previous_ = CurrentSlot();
    CurrentSlot() = this;
    EngineStatics::ResetAll();
    Time::Reset();
    Input::Reset();
    MainThread::MarkCurrentAsMain();
    Application::ResetQuit();
    if (!config_.assetsRoot.empty()) Resources::SetRoot(config_.assetsRoot);
    Application::Configure(ApplicationConfig{config_.dataDir, config_.language, config_.platform,
                                             config_.headless, config_.developer});
    // Has to follow Configure, which settles the data folder this path is built from.
    if (config_.logToFile) Log::SetFile(Application::persistentDataPath() + "/Player.log");
    Random::InitState(
        config_.seed
            ? *config_.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    world_ = std::make_unique<World>();
    scenes_ = std::make_unique<SceneManager>(*this);
    if (!config_.headless) {
        window_ = Window::Create("Rail Shot", config_.windowWidth, config_.windowHeight,
                                 config_.fullscreen);
        if (!window_) {
            Log::Warning("no window could be opened; running headless");
            // From here on a failed window counts as headless, so the screen size below comes from
            // the configuration and Step uses the fixed frame step.
            config_.headless = true;
        } else {
            Input::SetScreenSize(
                {static_cast<float>(window_->width()), static_cast<float>(window_->height())});
        }
    }
    if (config_.headless)
        Input::SetScreenSize(
            {static_cast<float>(config_.windowWidth), static_cast<float>(config_.windowHeight)});
    // Sorts a copy, leaving the registry in registration order for the next engine. The sort is
    // stable: orders 10, 0, 10 run as the second, the first, then the third.
    auto regs = Registrations();
    std::stable_sort(regs.begin(), regs.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (auto& r : regs)
        if (auto s = r.factory(*this)) systems_.push_back(std::move(s));
    // Starts the frame clock after the set-up, which would otherwise count as part of the first
    // measured frame.
    lastCounter_ = SDL_GetPerformanceCounter();
}

Engine::~Engine() {
    Shutdown();
}

void Engine::Shutdown() {
    // The destructor calls this too, so after an explicit Shutdown the second call must do
    // nothing.
    if (shutDown_) return;
    shutDown_ = true;
    world_->BroadcastQuit();
    for (auto& s : systems_)
        s->OnShutdown();
    // Objects go while the systems still exist, so code run by their destruction can still reach
    // them; the systems then go before the world and window they were built on.
    world_->DestroyAll();
    MainThread::Discard();
    systems_.clear();
    scenes_.reset();
    world_.reset();
    window_.reset();
    Resources::ClearCache();
    Log::SetFile("");
    EngineStatics::ResetAll();
    CurrentSlot() = previous_;
}

void Engine::NotifySceneUnloading(Scene& scene) {
    for (auto& s : systems_)
        s->OnSceneUnloading(scene);
}

void Engine::SetFocus(bool focused) {
    if (Application::isFocused() == focused) return;
    Application::SetFocused(focused);
    world_->BroadcastFocus(focused);
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    world_->BroadcastPause(paused);
}

void Engine::PumpPlatformEvents() {
    if (!window_) return;
    SDL_Event e;
    const float height = static_cast<float>(window_->height());
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->handle(), &ww, &wh);
    // Mouse coordinates come in window points; the game works in drawable pixels.
    const float scale =
        ww > 0 ? static_cast<float>(window_->width()) / static_cast<float>(ww) : 1.0f;
    auto point = [&](int x, int y) {
        // SDL counts y down from the top, the game up from the bottom. With scale 2 and a drawable
        // height of 1200, window point (100, 50) becomes (200, 1100).
        return Vector2(static_cast<float>(x) * scale, height - static_cast<float>(y) * scale);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Left is 0 and right is 1; the middle and any extra buttons share 2.
                const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
                Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                         point(e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEMOTION:
                Input::InjectTouchMove(point(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Skips the system's auto-repeat, so holding a key gives one press and one
                // release, and F11 toggles once.
                if (e.key.repeat) break;
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11)
                    window_->ToggleFullscreen();
                Input::InjectKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SetFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Input::SetScreenSize({static_cast<float>(window_->width()),
                                              static_cast<float>(window_->height())});
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

void Engine::Step(float realDelta) {
    // A negative delta means choose one: the fixed frameStep when headless, which keeps frame
    // times independent of machine speed, or else the real time since the last measurement. A
    // delta passed in leaves lastCounter_ alone, so the next measured frame includes that time as
    // well.
    if (realDelta < 0.0f) {
        if (config_.headless) {
            realDelta = config_.frameStep;
        } else {
            const uint64_t now = SDL_GetPerformanceCounter();
            realDelta = static_cast<float>(static_cast<double>(now - lastCounter_) /
                                           static_cast<double>(SDL_GetPerformanceFrequency()));
            lastCounter_ = now;
        }
    }
    // 1. Platform events and work queued for the main thread.
    PumpPlatformEvents();
    Input::BeginFrame();
    MainThread::Drain();
    Time::BeginFrame(realDelta);
    for (auto& s : systems_)
        s->OnFrameStart();
    World& w = *world_;
    // New behaviours start before a physics step reaches them; the second call, after physics,
    // catches those created during the steps.
    w.RunStarts();
    // 2. Physics steps.
    while (Time::NextFixedStep()) {
        Time::BeginFixedStep();
        w.RunFixedUpdate();
        for (auto& s : systems_)
            s->OnPhysicsStep(Time::fixedDeltaTime());
        // A separate loop, so that every system has finished its step before any of them reacts to
        // the results.
        for (auto& s : systems_)
            s->OnAfterPhysicsStep();
        Time::EndFixedStep();
    }
    // 3. First-frame and per-frame hooks, routines.
    w.RunStarts();
    w.RunUpdate();
    // 4. Tweens, animators, ..., late hooks, camera blending.
    for (auto& s : systems_)
        s->OnAfterUpdate();
    w.RunLateUpdate();
    for (auto& s : systems_)
        s->OnAfterLateUpdate();
    // 5. Rendering.
    if (window_ || renderRequested_) {
        for (auto& s : systems_)
            s->OnRender();
        if (window_) {
            if (!window_->rendererAttached) window_->Clear(0.08f, 0.09f, 0.12f);
            window_->Present();
        }
        // One request buys one rendered frame: without a window, rendering then stops until it is
        // requested again.
        renderRequested_ = false;
    }
    // 6. End of frame.
    w.ProcessDestroys(Time::time());
    scenes_->Process();
    for (auto& s : systems_)
        s->OnEndFrame();
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames && !Application::isQuitting(); ++i)
        Step();
}

void Engine::StepSeconds(float seconds) {
    const float until = Time::unscaledTime() + seconds;
    // The 1e-5 margin absorbs float rounding: at 0.999995 with a goal of 1 the loop ends, where an
    // exact comparison would run a whole extra frame.
    while (Time::unscaledTime() + 1e-5f < until && !Application::isQuitting())
        Step();
}

int Engine::Run(int maxFrames, float maxSeconds) {
    int frames = 0;
    const float start = Time::unscaledTime();
    while (!Application::isQuitting()) {
        // Limits of zero or less mean no limit.
        if (maxFrames > 0 && frames >= maxFrames) break;
        if (maxSeconds > 0.0f && Time::unscaledTime() - start + 1e-5f >= maxSeconds) break;
        Step();
        ++frames;
        // Without vertical sync (or when minimised) keep to the target frame rate.
        if (window_) {
            const int fps =
                Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            const double frame = 1.0 / fps;
            // Step read lastCounter_ near its start, so spent covers the frame's work. At 30 fps,
            // a frame of 33.3 ms with 12 ms spent sleeps 21 ms; the fraction is cut off.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) /
                                 static_cast<double>(SDL_GetPerformanceFrequency());
            if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
        }
    }
    return frames;
}

}  // namespace engine
