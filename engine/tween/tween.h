#pragma once
// Handles to running tweens and sequences. A handle is a small value that knows when
// its tween is gone (finished, killed, or its engine shut down): every call on a dead
// handle does nothing and every query answers "not active". Setters chain:
//
//   tweens::LocalMoveY(view, 1.3f, 0.1f).SetEase(Ease::OutQuad).SetId(this).OnComplete(done);
//
// Timing, set before the tween starts: duration in seconds (usually 0.1 - 3), a delay
// in seconds before it starts (the start value is read when the delay is over), loops
// (1 by default, -1 endless), game time (scaled, the default) or real time (runs while
// the time scale is 0). The default easing is OutQuad.
#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/tween_id.h"
#include "engine/tween/tween_value.h"

namespace engine {

class Object;
class TweenManager;

enum class LoopType : uint8_t {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run back from the end value to the start value
    Incremental,  // every loop continues from where the last one ended
};

class TweenHandle {
  public:
    TweenHandle() = default;

    // False once the tween has completed, been killed or its target destroyed.
    bool IsActive() const;
    // Active and not paused (waiting out its delay counts as playing).
    bool IsPlaying() const;
    // Seconds run since the delay ended, over all loops.
    float Elapsed() const;
    // One loop, seconds (a sequence: its whole timeline).
    float Duration() const;
    int CompletedLoops() const;

    // Stops it; with `complete` it first jumps to the end (end value, completion
    // callback). The kill callback runs either way. Inside a sequence a tween can only
    // be killed (the sequence then skips it).
    void Kill(bool complete = false) const;
    // Jumps to the end and finishes (endless loops: the end of the current loop).
    void Complete() const;
    void Pause() const;
    void Play() const;
    void TogglePause() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle& o) const = default;

  protected:
    friend class TweenManager;
    TweenHandle(uint32_t manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}
    TweenManager* Manager() const;

    void DoSetEase(Ease ease, float p1, float p2) const;
    void DoSetCurve(std::function<float(float)> curve) const;
    void DoSetDelay(float seconds) const;
    void DoSetLoops(int loops, LoopType type) const;
    void DoSetRealTime(bool realTime) const;
    void DoSetId(TweenId id) const;
    void DoSetTarget(Object* target) const;
    void DoSetRelative(bool relative) const;
    void DoFrom(TweenValueKind kind, const Vector4& packed) const;
    enum class Callback : uint8_t { Start, Update, StepComplete, Complete, Kill };
    void DoSetCallback(Callback which, std::function<void()> fn) const;

    uint32_t manager_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

template <class Self>
class TweenOps : public TweenHandle {
  public:
    using TweenHandle::TweenHandle;

    // Back curves take an overshoot (default 1.70158), elastic ones an amplitude
    // (default 1) and a period (default 0.3).
    Self& SetEase(Ease ease) {
        const bool elastic =
            ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
        DoSetEase(ease, elastic ? kDefaultAmplitude : kDefaultOvershoot, kDefaultPeriod);
        return self();
    }
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = kDefaultPeriod) {
        DoSetEase(ease, overshootOrAmplitude, period);
        return self();
    }
    // Any curve from [0, 1] with f(0) = 0 and f(1) = 1 (the ends are kept exact).
    Self& SetEase(std::function<float(float)> curve) {
        DoSetCurve(std::move(curve));
        return self();
    }
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return self();
    }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return self();
    }
    Self& SetRealTime(bool realTime = true) {
        DoSetRealTime(realTime);
        return self();
    }
    Self& SetId(TweenId id) {
        DoSetId(std::move(id));
        return self();
    }
    // The tween stops, touching nothing, once this object is destroyed.
    Self& SetTarget(Object* target) {
        DoSetTarget(target);
        return self();
    }
    // The end value is an offset from the start value (a rotation: applied after it).
    Self& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return self();
    }
    // Starts from `value` instead of the current one; the value is applied at once.
    template <TweenableValue T>
    Self& From(const T& value) {
        DoFrom(TweenValue<T>::kKind, TweenValue<T>::Pack(value));
        return self();
    }
    Self& OnStart(std::function<void()> fn) {
        DoSetCallback(Callback::Start, std::move(fn));
        return self();
    }
    // After every change of the value.
    Self& OnUpdate(std::function<void()> fn) {
        DoSetCallback(Callback::Update, std::move(fn));
        return self();
    }
    // At the end of every loop.
    Self& OnStepComplete(std::function<void()> fn) {
        DoSetCallback(Callback::StepComplete, std::move(fn));
        return self();
    }
    Self& OnComplete(std::function<void()> fn) {
        DoSetCallback(Callback::Complete, std::move(fn));
        return self();
    }
    // When it goes away for any reason but a destroyed target.
    Self& OnKill(std::function<void()> fn) {
        DoSetCallback(Callback::Kill, std::move(fn));
        return self();
    }

  private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenOps<Tween> {
  public:
    using TweenOps<Tween>::TweenOps;
    Tween() = default;

  private:
    friend class Sequence;
    friend class TweenManager;
};

// A timeline of tweens, intervals and callbacks, itself a tween (it loops, delays, has
// an id). Build it before it starts; its children are driven by it and are not found by
// id. Positions are seconds from the sequence's start.
class Sequence : public TweenOps<Sequence> {
  public:
    using TweenOps<Sequence>::TweenOps;
    Sequence() = default;

    // After everything added so far.
    Sequence& Append(const TweenHandle& tween);
    // At the same position as the last tween appended, joined or inserted.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Insert(float atPosition, const TweenHandle& tween);
    // At the start, moving everything else later.
    Sequence& Prepend(const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atPosition, std::function<void()> fn);

    operator Tween() const { return Tween(manager_, index_, generation_); }

  private:
    friend class TweenManager;
};

}  // namespace engine
