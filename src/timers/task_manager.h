#pragma once
// A second timer service whose counting runs on a background thread, one millisecond
// per pass of a loop that waits at least 1 ms between passes (so real delays are at
// least as long as asked, usually longer, and independent of the time scale), while the
// callbacks run on the main thread in the component's per-frame step. Nothing in the
// game starts it; it runs when a scene holds a TaskManager component, from that
// component's first frame until it is destroyed (the loop is stopped and joined then).
//
// One lock guards the timer lists; the main-thread operations (DoTime, DoKill, SetId,
// the per-frame step) and the loop all take it, and callbacks run outside it.
#include <any>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/singleton.h"
#include "engine/tween/tween_id.h"
#include "src/timers/limited_concurrency_level_task_scheduler.h"

namespace game {

class TaskManager : public engine::Singleton<TaskManager> {
    RAILSHOT_COMPONENT(TaskManager, engine::Behaviour)
  public:
    using TimerCallback = ED_Void;
    using TimerTag = engine::TweenId;
    using LimitedConcurrencyLevelTaskScheduler = game::LimitedConcurrencyLevelTaskScheduler;
    static constexpr int kMaxConcurrency = 32;

    struct TimerHandler {
        int time = 0;        // milliseconds (passes) left
        int repeatRate = 0;  // milliseconds, when repeating
        bool repeat = false;
        TimerCallback method;
        std::vector<std::any> args;  // always empty: the callback takes none
        TimerTag id;
        int index = 0;
        bool b_do = false;  // taken for running (it leaves the due list then)
        void Clear() {
            method = nullptr;
            args.clear();
        }
    };

    // What DoTime returns: it finds its timer by serial number under the lock, so it is
    // safe to keep; SetId on a timer that is gone (or never made) does nothing.
    class Handle {
      public:
        Handle() = default;
        Handle& SetId(TimerTag tag);
        int index() const { return index_; }
        explicit operator bool() const { return index_ >= 0; }

      private:
        friend class TaskManager;
        Handle(TaskManager* owner, int index) : owner_(owner), index_(index) {}
        engine::Ref<TaskManager> owner_;
        int index_ = -1;
    };

    ~TaskManager() override;

    // Seconds, cut to whole milliseconds (clamped to the counter's range); `repeatRate`
    // <= 0 means once.
    Handle DoTime(float time, TimerCallback method) {
        return DoTime(time, 0.0f, std::move(method));
    }
    Handle DoTime(float time, float repeatRate, TimerCallback method);
    Handle Create(float time, float repeatRate, TimerCallback method, std::vector<std::any> args);

    // Remove matching timers, and the runs of them already due but not yet made.
    void DoKill(const TimerTag& id);
    void DoKill(int index);
    void ClearAllTimer();

    // Tests drive the two halves by hand when `autoStart` is off: one pass of the
    // background loop, and the main-thread step (what Update runs every frame).
    bool autoStart = true;
    void BackgroundPass();
    void MainThreadStep();
    bool IsLoopRunning() const;
    void StopLoop();

    int passes() const;       // i_TimerIdDDD
    int activeCount() const;  // _handlers
    int dueCount() const;     // _lis_timerend

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

  private:
    void BackgroundLoop();
    void KillLocked(const TimerTag* id, int index, bool all);

    mutable std::mutex _lock;
    std::condition_variable stopSignal_;
    bool stop_ = false;
    bool running_ = false;
    std::vector<std::unique_ptr<TimerHandler>> _handlers;
    std::vector<std::unique_ptr<TimerHandler>> _lis_timerend;
    int i_TimerId = 0;
    int i_TimerIdDDD = 0;
    bool b_UpdateEnd = false;
    size_t i_DoIndex = 0;
    std::unique_ptr<LimitedConcurrencyLevelTaskScheduler> scheduler_;
};

}  // namespace game
