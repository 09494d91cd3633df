#pragma once
// Drawing, as the engine's system at order 900: every frame with a window, and
// headless when a screenshot (Engine::RequestRender) asks for one. Cameras draw by
// depth, then the UI layers by sort order. Without a window it makes its own
// hidden OpenGL 3.3 context (SDL's offscreen video driver when none is chosen).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class Camera;

class RenderSystem final : public EngineSystem {
  public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // The current engine's render system, or none.
    static RenderSystem* Current();

    // Registries, kept by the components' enable and disable hooks.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    const std::vector<Camera*>& cameras() const { return cameras_; }

    void OnRender() override;
    void OnShutdown() override;

  private:
    Engine& engine_;
    std::vector<Camera*> cameras_;
};

}  // namespace engine
