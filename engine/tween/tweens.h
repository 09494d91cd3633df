#pragma once
// Starting tweens on the running engine's tween manager, and acting on them by id.
//
//   float alpha = 0;
//   tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.15f)
//       .SetDelay(0.1f).SetId("Group_Sight");
//   tweens::Value(0.0f, 360.0f, 5.0f, [&](float a) { ... }).SetLoops(-1).SetEase(Ease::Linear);
//   tweens::Kill("Group_Sight");
//
// Values: float, int, Vector2, Vector3, Color and Quaternion. Shortcuts for common
// targets are one-liners over To() with a target (transform_tweens.h and the modules that
// own the target types). Without a running engine nothing starts and the handle is dead.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {
class Object;
}

namespace engine::tweens {

namespace detail {
TweenManager* ManagerOrWarn();
}

// From the getter's value (read when the tween starts, after its delay) to `end` over
// `duration` seconds. The value type comes from `end` (1.0f: float, 1: int, ...).
template <TweenableValue T, class G, class S>
Tween To(G&& get, S&& set, const T& end, float duration) {
    TweenManager* m = detail::ManagerOrWarn();
    if (!m) return {};
    return m->Create(
        TweenValue<T>::kKind,
        [g = std::forward<G>(get)]() -> Vector4 {
            return TweenValue<T>::Pack(static_cast<T>(g()));
        },
        [s = std::forward<S>(set)](const Vector4& v) { s(TweenValue<T>::Unpack(v)); },
        TweenValue<T>::Pack(end), duration);
}

// The same, stopping without touching anything once `target` is destroyed: the form
// every shortcut uses (a canvas group's alpha, a camera's field of view, ...).
template <TweenableValue T, class G, class S>
Tween To(Object* target, G&& get, S&& set, const T& end, float duration) {
    return To(std::forward<G>(get), std::forward<S>(set), end, duration).SetTarget(target);
}

// A value of its own from `from` to `to`; `onValue(value)` at every step.
template <TweenableValue T, class S>
Tween Value(const T& from, const std::type_identity_t<T>& to, float duration, S&& onValue) {
    TweenManager* m = detail::ManagerOrWarn();
    if (!m) return {};
    const Vector4 start = TweenValue<T>::Pack(from);
    return m->Create(
        TweenValue<T>::kKind, [start] { return start; },
        [s = std::forward<S>(onValue)](const Vector4& v) { s(TweenValue<T>::Unpack(v)); },
        TweenValue<T>::Pack(to), duration);
}

// `fn` after `seconds` (game time unless set to real time).
Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);

// An empty sequence to fill with Append, Join, Insert, intervals and callbacks.
Sequence NewSequence();

// Top-level tweens and sequences by id (tweens inside sequences are not found). With
// `complete` each first jumps to its end. Answer how many were hit.
int Kill(const TweenId& id, bool complete = false);
int KillTarget(const Object* target, bool complete = false);
int KillAll(bool complete = false);
int Pause(const TweenId& id);
int Play(const TweenId& id);
int PauseAll();
int PlayAll();
bool IsTweening(const TweenId& id);
int ActiveCount();

}  // namespace engine::tweens
