#include "src/ui/ui_tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace game {

RAILSHOT_REGISTER_SYSTEM(UITweens, 210);

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::InOutSine:
            return -(std::cos(3.14159265f * t) - 1.0f) / 2.0f;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InQuad:
            return t * t;
        case Ease::Linear:
        default:
            return t;
    }
}

UITweens* UITweens::Current() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->GetSystem<UITweens>() : nullptr;
}

void UITweens::Start(UITweenSpec spec) {
    UITweens* self = Current();
    if (!self) return;
    auto r = std::make_shared<Running>();
    r->hasOwner = spec.owner.Get() != nullptr;
    r->spec = std::move(spec);
    self->running_.push_back(std::move(r));
}

int UITweens::Kill(const void* id) {
    UITweens* self = Current();
    if (!self || !id) return 0;
    int n = 0;
    for (auto& r : self->running_)
        if (!r->killed && r->spec.id == id) {
            r->killed = true;
            ++n;
        }
    return n;
}

bool UITweens::IsTweening(const void* id) {
    UITweens* self = Current();
    if (!self) return false;
    for (auto& r : self->running_)
        if (!r->killed && r->spec.id == id) return true;
    return false;
}

void UITweens::OnAfterUpdate() {
    const float game = engine::Time::deltaTime(), real = engine::Time::unscaledDeltaTime();
    auto batch = running_;
    for (auto& r : batch) {
        if (r->killed) continue;
        if (r->hasOwner && !r->spec.owner.Get()) {
            r->killed = true;
            continue;
        }
        r->elapsed += r->spec.realTime ? real : game;
        const float t = r->elapsed - r->spec.delay;
        if (t < 0) continue;
        const float f = r->spec.duration > 0 ? std::min(t / r->spec.duration, 1.0f) : 1.0f;
        if (r->spec.apply) r->spec.apply(Evaluate(r->spec.ease, f));
        if (f >= 1.0f && !r->killed) {
            r->killed = true;
            if (r->spec.complete) r->spec.complete();
        }
    }
    std::erase_if(running_, [](const auto& r) { return r->killed; });
}

}  // namespace game
