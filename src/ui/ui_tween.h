#pragma once
// The panels' and widgets' tweens: a fraction from 0 to 1 over a duration after a
// delay, eased, on game or real time, grouped by an id (starting an animation first
// kills the running ones of its id), stopping once its owner is destroyed.
#include <functional>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace game {

using Ease = engine::Ease;

struct UITweenSpec {
    const void* id = nullptr;
    float duration = 0.3f;  // seconds
    float delay = 0.0f;     // seconds before the first step
    Ease ease = Ease::Linear;
    bool realTime = false;             // not slowed or stopped by the time scale
    std::function<void(float)> apply;  // eased fraction 0..1
    std::function<void()> complete;
    engine::Ref<engine::Object> owner;
};

class UITweens {
  public:
    static void Start(UITweenSpec spec);
    static int Kill(const void* id);
    static bool IsTweening(const void* id);
};

}  // namespace game
