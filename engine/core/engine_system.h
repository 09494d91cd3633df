#pragma once
// Engine systems: the modules (physics, tweens, animation, audio, rendering, ...)
// hook into the frame loop here. Each registers a factory once; every Engine makes
// its own instances, sorted by `order`, so tests get fresh state per engine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;

    // After platform events and the main-thread queue, before any physics step.
    virtual void OnFrameStart() {}
    // One physics step, after the behaviours' physics-step hooks (world step here).
    virtual void OnPhysicsStep(float /*stepSeconds*/) {}
    // After the world step: contact and trigger callbacks.
    virtual void OnAfterPhysicsStep() {}
    // After per-frame hooks and routines: tweens, animators, carts, particles, audio.
    virtual void OnAfterUpdate() {}
    // After late per-frame hooks: camera blending.
    virtual void OnAfterLateUpdate() {}
    // Drawing (only when a window or a screenshot wants it).
    virtual void OnRender() {}
    // After deferred destroys and scene-load steps.
    virtual void OnEndFrame() {}
    // A scene is about to be unloaded.
    virtual void OnSceneUnloading(Scene&) {}
    // Engine teardown, before the world is destroyed.
    virtual void OnShutdown() {}
};

struct SystemRegistration {
    std::string name;
    int order = 0;  // lower runs first within each phase
    std::function<std::unique_ptr<EngineSystem>(Engine&)> factory;
};

class SystemRegistry {
  public:
    static void Register(SystemRegistration registration);
    static const std::vector<SystemRegistration>& All();
};

// At namespace scope in one source file of the module:
//   RAILSHOT_REGISTER_SYSTEM(TweenSystem, 200)
// The class needs a constructor taking Engine&.
#define RAILSHOT_REGISTER_SYSTEM(Type, Order)                                                  \
    [[maybe_unused]] static const bool railshot_system_##Type = [] {                           \
        ::engine::SystemRegistry::Register(::engine::SystemRegistration{                       \
            #Type, Order, [](::engine::Engine& e) -> std::unique_ptr<::engine::EngineSystem> { \
                return std::make_unique<Type>(e);                                              \
            }});                                                                               \
        return true;                                                                           \
    }()

}  // namespace engine
