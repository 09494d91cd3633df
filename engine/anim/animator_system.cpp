/*
 * Keeps a list of references to animators and steps the live, enabled ones. Add and Remove can be
 * called while that loop runs, so Add appends, Remove only empties a slot, and the empty slots are
 * squeezed out after the loop.
 */
#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(AnimatorSystem, 300);

AnimatorSystem* AnimatorSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Add(Animator* animator) {
    for (auto& a : animators_)
        if (a.Get() == animator) return;
    animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    for (auto& a : animators_)
        if (a.Raw() == animator) {
            // Erasing here would shift the entries behind it and make a running step loop skip
            // one.
            a.Reset();
            holes_ = true;
        }
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                             [](const Ref<Animator>& a) { return a.Get(); }));
}

void AnimatorSystem::OnAfterUpdate() {
    // Animators enabled by an event this frame wait for the next one.
    const size_t n = animators_.size();
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Goes by index, since a Step that leads to Add can reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].Get();
        if (!a) {
            holes_ = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->Step(a->unscaledTime() ? unscaled : scaled);
    }
    if (holes_) {
        animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                        [](const Ref<Animator>& a) { return !a.Get(); }),
                         animators_.end());
        holes_ = false;
    }
}

}  // namespace engine
