#pragma once
// Delayed and repeating callbacks on the scaled game clock, advanced on every physics
// step (so a time scale of 0 stops them and slow motion slows them). Callers tag their
// timers and cancel them by tag when their owner goes:
//
//   TimerManager::Instance()->DoTime(1.7f, ED_Void([this] { LoadNextNode(); }))
//       .SetId("LoadNextNode");
//   TimerManager::Instance()->DoKill("LoadNextNode");
//
// Delays and periods in seconds of game time (usually 0 - 3). A timer due in a step
// fires in that step even when it was made by another timer's callback in that step.
#include <any>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/singleton.h"
#include "engine/tween/tween_id.h"

namespace game {

// A text ("LoadNextNode") or an object (compared by identity); the tag tweens use.
using TimerTag = engine::TweenId;

class TimerManager : public engine::Singleton<TimerManager> {
    RAILSHOT_COMPONENT(TimerManager, engine::Behaviour)
  public:
    using Method = std::function<void(const std::vector<std::any>& args)>;

    // A record is reused for another timer once its timer fired (one-shot) or was
    // cancelled, so it is only meant to be touched right after DoTime.
    class TimerHandler {
      public:
        float time = 0.0f;        // due time, game seconds since the start
        float repeatRate = 0.0f;  // seconds between repeats
        bool repeat = false;      // repeatRate > 0
        Method method;            // the callback, calling the caller's ED_ with `args`
        std::vector<std::any> args;
        TimerTag id;
        int index = 0;  // serial number

        TimerHandler& SetId(TimerTag tag) {
            id = std::move(tag);
            return *this;
        }
        void Clear() {
            method = nullptr;
            args.clear();
        }

      private:
        friend class TimerManager;
        bool active_ = false;  // in the active list, not the pool
    };

    // What DoTime returns: the record while it still belongs to that timer, otherwise
    // (no callback given, or the record went on to another timer) nothing, and SetId
    // on it does nothing.
    class Handle {
      public:
        Handle() = default;
        Handle& SetId(TimerTag tag);
        TimerHandler* get() const;
        explicit operator bool() const { return get() != nullptr; }
        TimerHandler* operator->() const { return get(); }

      private:
        friend class TimerManager;
        Handle(TimerManager* owner, TimerHandler* record, int index)
            : owner_(owner), record_(record), index_(index) {}
        engine::Ref<TimerManager> owner_;
        TimerHandler* record_ = nullptr;
        int index_ = -1;
    };

    // One call after `time` seconds.
    Handle DoTime(float time, ED_Void method) { return DoTime(time, 0.0f, std::move(method)); }
    template <class A>
    Handle DoTime(float time, ED_1Param<A> method, std::type_identity_t<A> a) {
        return DoTime(time, 0.0f, std::move(method), std::move(a));
    }
    template <class A, class B>
    Handle DoTime(float time, ED_2Param<A, B> method, std::type_identity_t<A> a,
                  std::type_identity_t<B> b) {
        return DoTime(time, 0.0f, std::move(method), std::move(a), std::move(b));
    }
    template <class A, class B, class C>
    Handle DoTime(float time, ED_3Param<A, B, C> method, std::type_identity_t<A> a,
                  std::type_identity_t<B> b, std::type_identity_t<C> c) {
        return DoTime(time, 0.0f, std::move(method), std::move(a), std::move(b), std::move(c));
    }

    // First call after `time` seconds, then every `repeatRate` seconds (0 or less: once).
    Handle DoTime(float time, float repeatRate, ED_Void method);
    template <class A>
    Handle DoTime(float time, float repeatRate, ED_1Param<A> method, std::type_identity_t<A> a) {
        if (!method) return {};
        return Create(time, repeatRate,
                      [m = std::move(method)](const std::vector<std::any>& v) {
                          m(std::any_cast<const A&>(v[0]));
                      },
                      {std::any(std::move(a))});
    }
    template <class A, class B>
    Handle DoTime(float time, float repeatRate, ED_2Param<A, B> method, std::type_identity_t<A> a,
                  std::type_identity_t<B> b) {
        if (!method) return {};
        return Create(time, repeatRate,
                      [m = std::move(method)](const std::vector<std::any>& v) {
                          m(std::any_cast<const A&>(v[0]), std::any_cast<const B&>(v[1]));
                      },
                      {std::any(std::move(a)), std::any(std::move(b))});
    }
    template <class A, class B, class C>
    Handle DoTime(float time, float repeatRate, ED_3Param<A, B, C> method,
                  std::type_identity_t<A> a, std::type_identity_t<B> b, std::type_identity_t<C> c) {
        if (!method) return {};
        return Create(time, repeatRate,
                      [m = std::move(method)](const std::vector<std::any>& v) {
                          m(std::any_cast<const A&>(v[0]), std::any_cast<const B&>(v[1]),
                            std::any_cast<const C&>(v[2]));
                      },
                      {std::any(std::move(a)), std::any(std::move(b)), std::any(std::move(c))});
    }

    // Every DoTime form ends here; an empty method makes no timer.
    Handle Create(float time, float repeatRate, Method method, std::vector<std::any> args);

    // Cancels every active timer with the tag (an empty tag matches none).
    void DoKill(const TimerTag& id);
    // Cancels the first active timer with this serial number.
    void DoKill(int index);
    void ClearAllTimer();

    // One physics step: fires what is due on the game clock.
    void Advance();

    int activeCount() const { return static_cast<int>(_handlers.size()); }
    int pooledCount() const { return static_cast<int>(_pool.size()); }
    int nextTimerId() const { return i_TimerId; }
    bool IsActive(const TimerHandler* record) const { return record && record->active_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void Cancel(size_t position);

    std::vector<std::unique_ptr<TimerHandler>> _pool;
    std::vector<std::unique_ptr<TimerHandler>> _handlers;
    int i_TimerId = 0;
    // Walk position while advancing; cancelling a record at or before it moves it back.
    long cursor_ = -1;
    bool walking_ = false;
};

}  // namespace game
