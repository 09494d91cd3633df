/*
 * Builds an engine tween from a UITweenSpec, setting id, owner and completion only when given, and
 * finds it again by that id.
 */
#include "src/ui/ui_tween.h"

#include "engine/tween/tweens.h"

namespace game {

// Kills nothing itself: a caller replacing a running tween calls Kill with the id first, as
// UGUISlider::TweenAdd does.
void UITweens::Start(UITweenSpec spec) {
    auto apply = std::move(spec.apply);
    auto t = engine::tweens::Value(0.0f, 1.0f, spec.duration, [apply](float f) {
        if (apply) apply(f);
    });
    t.SetEase(spec.ease).SetDelay(spec.delay).SetRealTime(spec.realTime);
    if (spec.id) t.SetId(engine::TweenId(spec.id));
    if (engine::Object* o = spec.owner.Get()) t.SetTarget(o);
    if (spec.complete) t.OnComplete(std::move(spec.complete));
}

int UITweens::Kill(const void* id) {
    // Null means "no id", so tweens started without one cannot be reached from here.
    return id ? engine::tweens::Kill(engine::TweenId(id)) : 0;
}

bool UITweens::IsTweening(const void* id) {
    return id && engine::tweens::IsTweening(engine::TweenId(id));
}

}  // namespace game
