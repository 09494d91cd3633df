/*
 * Forwards the free tween functions to the manager that TweenManager::Current() gives at the
 * moment of each call; no pointer to it is kept here. Functions that start something go through
 * ManagerOrWarn, which logs when there is no manager, while those that act on existing tweens stay
 * quiet and answer 0 or false.
 */
#include "engine/tween/tweens.h"

#include "engine/core/log.h"

namespace engine::tweens {

namespace detail {
TweenManager* ManagerOrWarn() {
    TweenManager* m = TweenManager::Current();
    if (!m) Log::Warning("tween: no engine is running; the tween does not start");
    return m;
}
}  // namespace detail

Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    TweenManager* m = detail::ManagerOrWarn();
    if (!m) return {};
    // Serves as a plain timer: with a null getter and setter there is no value to move, and `fn`
    // hangs on the completion after `seconds`.
    return m->Create(TweenValueKind::Float, nullptr, nullptr, Vector4(1.0f), seconds)
        .SetEase(Ease::Linear)
        .SetRealTime(realTime)
        .OnComplete(std::move(fn));
}

Sequence NewSequence() {
    TweenManager* m = detail::ManagerOrWarn();
    return m ? m->CreateSequence() : Sequence();
}

int Kill(const TweenId& id, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Kill(id, complete) : 0;
}

int KillTarget(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillTarget(target, complete) : 0;
}

int KillAll(bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(complete) : 0;
}

int Pause(const TweenId& id) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Pause(id) : 0;
}

int Play(const TweenId& id) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Play(id) : 0;
}

int PauseAll() {
    TweenManager* m = TweenManager::Current();
    return m ? m->PauseAll() : 0;
}

int PlayAll() {
    TweenManager* m = TweenManager::Current();
    return m ? m->PlayAll() : 0;
}

bool IsTweening(const TweenId& id) {
    const TweenManager* m = TweenManager::Current();
    return m && m->IsTweening(id);
}

int ActiveCount() {
    const TweenManager* m = TweenManager::Current();
    return m ? m->ActiveCount() : 0;
}

}  // namespace engine::tweens
