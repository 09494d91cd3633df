#pragma once
// The frame loop's hook for tweens: a fresh manager per engine, advanced after the
// per-frame hooks and routines, game-time tweens by the scaled frame step and real-time
// ones by the real step.
#include "engine/core/engine_system.h"
#include "engine/tween/tween_manager.h"

namespace engine {

class TweenSystem final : public EngineSystem {
  public:
    explicit TweenSystem(Engine&) {}
    void OnFrameStart() override;
    void OnAfterUpdate() override;
    void OnShutdown() override;
    TweenManager& manager() { return manager_; }

  private:
    TweenManager manager_;
};

}  // namespace engine
