#pragma once
// Hooks the canvas painter into drawing for every engine (order 850, before the
// render system draws).
#include <memory>

#include "engine/core/engine_system.h"
#include "engine/uidraw/canvas_painter.h"

namespace engine {

class UiDrawSystem final : public EngineSystem {
  public:
    explicit UiDrawSystem(Engine&) {}
    void OnFrameStart() override { Attach(); }
    void OnRender() override { Attach(); }
    void OnShutdown() override;
    // Registers the painter with the render system (once).
    void Attach();

  private:
    CanvasPainter painter_;
    bool attached_ = false;
};

}  // namespace engine
