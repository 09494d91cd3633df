#pragma once
// Debug drawing (F4, or RenderSystem::showDebug): collider wireframes and the
// frame's casts from physics, dolly paths and virtual cameras, and the view volume
// of every camera but the one looking. Queued as lines after the late hooks
// (order 950), drawn over the picture.
#include "engine/core/engine_system.h"

namespace engine {

class DebugDrawSystem final : public EngineSystem {
  public:
    explicit DebugDrawSystem(Engine&) {}
    void OnAfterLateUpdate() override;

    // How far camera view volumes are drawn, units.
    static constexpr float kCameraReach = 6.0f;

  private:
    bool recording_ = false;
};

}  // namespace engine
