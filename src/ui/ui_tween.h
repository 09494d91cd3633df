#pragma once
// The panel animations' tweens: a value from 0 to 1 over a duration after a delay,
// eased, on game or real time, with an id that kills the running tweens of the same
// id. Kept behind this small header so the panels do not depend on how tweens run.
#include <functional>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace game {

enum class Ease { Linear = 0, InOutSine = 1, OutQuad = 2, InQuad = 3 };
float Evaluate(Ease ease, float t);

struct UITweenSpec {
    const void* id = nullptr;
    float duration = 0.3f;  // seconds
    float delay = 0.0f;     // seconds before the first step
    Ease ease = Ease::Linear;
    bool realTime = false;             // not slowed or stopped by the time scale
    std::function<void(float)> apply;  // eased fraction 0..1
    std::function<void()> complete;
    engine::Ref<engine::Object> owner;  // the tween dies with it
};

class UITweens final : public engine::EngineSystem {
  public:
    explicit UITweens(engine::Engine&) {}
    static void Start(UITweenSpec spec);
    static int Kill(const void* id);
    static bool IsTweening(const void* id);

    void OnAfterUpdate() override;
    void OnShutdown() override { running_.clear(); }

  private:
    struct Running {
        UITweenSpec spec;
        float elapsed = 0;
        bool killed = false;
        bool hasOwner = false;
    };
    static UITweens* Current();
    std::vector<std::shared_ptr<Running>> running_;
};

}  // namespace game
