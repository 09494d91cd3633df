#pragma once
// What a desktop player sees of a simulated rewarded ad: for a moment of real time the
// window shows a gold card with a shrinking progress bar and names the ad in its title.
// Headless runs only log it.
#include <string>

#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

namespace game {

class AdPlaceholder : public engine::EngineSystem {
  public:
    explicit AdPlaceholder(engine::Engine& engine) : engine_(engine) {}

    // Shows the placeholder for `seconds` of real time (typically 1).
    static void Show(const std::string& label, float seconds);
    // True while the placeholder is up in a window.
    static bool showing();

    void OnFrameStart() override;
    void OnRender() override;
    void OnEndFrame() override;
    void OnShutdown() override;

  private:
    void Hide();

    engine::Engine& engine_;
    float until_ = -1;  // unscaled time at which it goes, < 0 when hidden
    float duration_ = 1;
    bool tookOverClear_ = false;
};

}  // namespace game
