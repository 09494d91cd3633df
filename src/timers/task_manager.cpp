/*
 * Counts timers down in milliseconds on a background thread and runs their callbacks on the thread
 * that calls Update. Create puts a record in _handlers; a background pass takes one off its time
 * and puts a due run in _lis_timerend; MainThreadStep takes those runs and calls them. Both lists
 * and the flags are guarded by _lock, and the callbacks run without it. Start sets the loop going,
 * and StopLoop must end it before the object goes, since the loop works on its members.
 */
#include "src/timers/task_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/core/log.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(TaskManager)

namespace {
// Seconds to whole milliseconds, clamped to what the counter holds: a delay of
// years (or infinity) waits as long as it can, none or NaN means no wait.
int ToMilliseconds(float seconds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    if (!(seconds > 0.0f)) return 0;
    // The fraction is cut: 0.25 s gives 250, and anything under a millisecond gives 0. The limit
    // is tested before the cast, because a double outside the range of int cannot be converted.
    const double ms = static_cast<double>(seconds) * 1000.0;
    return ms >= static_cast<double>(kMax) ? kMax : static_cast<int>(ms);
}
}  // namespace

TaskManager::~TaskManager() {
    StopLoop();
}

// Tags a timer that is already listed, finding it by number under the lock, and returns the handle
// so calls can be chained. Once the manager is gone or a one-shot has run, it changes nothing.
TaskManager::Handle& TaskManager::Handle::SetId(TimerTag tag) {
    TaskManager* owner = owner_.Get();
    if (!owner || index_ < 0) return *this;
    std::lock_guard<std::mutex> hold(owner->_lock);
    for (auto& r : owner->_handlers)
        if (r->index == index_) {
            r->id = std::move(tag);
            return *this;
        }
    // A one-shot of 0 ms may already wait in the due list.
    for (auto& r : owner->_lis_timerend)
        if (r->index == index_ && !r->b_do) {
            r->id = std::move(tag);
            break;
        }
    return *this;
}

TaskManager::Handle TaskManager::DoTime(float time, float repeatRate, TimerCallback method) {
    return Create(time, repeatRate, std::move(method), {});
}

TaskManager::Handle TaskManager::Create(float time, float repeatRate, TimerCallback method,
                                        std::vector<std::any> args) {
    if (!method) return {};
    auto record = std::make_unique<TimerHandler>();
    // A rate of zero or less, or NaN, makes a one-shot.
    record->repeat = repeatRate > 0.0f;
    if (record->repeat) record->repeatRate = ToMilliseconds(repeatRate);
    record->time = ToMilliseconds(time);
    record->method = std::move(method);
    record->args = std::move(args);
    std::lock_guard<std::mutex> hold(_lock);
    record->index = i_TimerId++;
    const int index = record->index;
    _handlers.push_back(std::move(record));
    return Handle(this, index);
}

// Removes by tag, by number when `id` is null, or everything when `all` is set. A repeating timer
// can have several due runs under one number, so the due list is searched to its end.
void TaskManager::KillLocked(const TimerTag* id, int index, bool all) {
    auto matches = [&](const TimerHandler& r) {
        return all || (id ? r.id.Matches(*id) : r.index == index);
    };
    for (size_t k = 0; k < _handlers.size();) {
        if (matches(*_handlers[k])) {
            _handlers[k]->Clear();
            _handlers.erase(_handlers.begin() + static_cast<long>(k));
            if (!id && !all) break;  // by number: the first one only
        } else {
            ++k;
        }
    }
    // Runs already due but not yet made would otherwise fire after the kill.
    std::erase_if(_lis_timerend,
                  [&](const std::unique_ptr<TimerHandler>& r) { return !r->b_do && matches(*r); });
}

void TaskManager::DoKill(const TimerTag& id) {
    if (id.empty()) return;
    std::lock_guard<std::mutex> hold(_lock);
    KillLocked(&id, -1, false);
}

void TaskManager::DoKill(int index) {
    std::lock_guard<std::mutex> hold(_lock);
    KillLocked(nullptr, index, false);
}

void TaskManager::ClearAllTimer() {
    std::lock_guard<std::mutex> hold(_lock);
    KillLocked(nullptr, -1, true);
}

void TaskManager::BackgroundPass() {
    std::lock_guard<std::mutex> hold(_lock);
    ++i_TimerIdDDD;
    for (size_t k = 0; k < _handlers.size();) {
        TimerHandler& r = *_handlers[k];
        // One pass counts as one millisecond: a time of 250 is due on the 250th pass, and both 0
        // and 1 on the first.
        --r.time;
        if (r.time > 0) {
            ++k;
            continue;
        }
        if (!r.repeat) {
            _lis_timerend.push_back(std::move(_handlers[k]));
            _handlers.erase(_handlers.begin() + static_cast<long>(k));
            continue;  // the next record has moved into this position
        }
        // Adding to the remainder keeps the beat: time 0 with rate 50 drops to -1, is set to 49,
        // and so is due on passes 1, 50 and 100.
        r.time = static_cast<int>(
            std::min<int64_t>(int64_t{r.time} + r.repeatRate, std::numeric_limits<int>::max()));
        // The record stays listed for its next round, so the due list gets a copy. It carries the
        // same tag and number, which lets a kill find both.
        auto copy = std::make_unique<TimerHandler>();
        copy->repeat = true;
        copy->repeatRate = r.repeatRate;
        copy->method = r.method;
        copy->args = r.args;
        copy->id = r.id;
        copy->index = r.index;
        _lis_timerend.push_back(std::move(copy));
        ++k;
    }
    if (!_lis_timerend.empty()) b_UpdateEnd = true;
}

// When a step comes late, a repeating timer runs once for each due copy: a 10 ms rate over a 50 ms
// frame gives about five calls in one step.
void TaskManager::MainThreadStep() {
    struct Run {
        TimerCallback method;
        bool repeat;
        int index;
    };
    std::vector<Run> runs;
    {
        std::lock_guard<std::mutex> hold(_lock);
        if (!b_UpdateEnd) return;
        for (i_DoIndex = 0; i_DoIndex < _lis_timerend.size(); ++i_DoIndex) {
            TimerHandler& r = *_lis_timerend[i_DoIndex];
            if (r.b_do) continue;
            r.b_do = true;
            // The callback is copied, because clearing the list below destroys its record before
            // the call.
            runs.push_back({r.method, r.repeat, r.index});
        }
        // Taken runs leave the list at once, so a steady stream cannot grow it.
        _lis_timerend.clear();
        b_UpdateEnd = false;
    }
    // Outside the lock: callbacks may start and kill timers.
    for (const Run& run : runs) {
        try {
            run.method();
        } catch (const std::exception& e) {
            // A repeating timer that throws is killed, or it could fail again on every round; a
            // one-shot has already left the lists and is only logged.
            if (run.repeat) {
                DoKill(run.index);
                engine::Log::Error("清除错误");
            } else {
                engine::Log::Error("task manager: timer {} failed: {}", run.index, e.what());
            }
        } catch (...) {
            if (run.repeat) {
                DoKill(run.index);
                engine::Log::Error("清除错误");
            } else {
                engine::Log::Error("task manager: timer {} failed", run.index);
            }
        }
    }
}

void TaskManager::BackgroundLoop() {
    for (;;) {
        BackgroundPass();
        // The wait releases the lock while it sleeps, and a stop wakes it before the millisecond
        // is over.
        std::unique_lock<std::mutex> hold(_lock);
        if (stopSignal_.wait_for(hold, std::chrono::milliseconds(1), [this] { return stop_; }))
            return;
    }
}

void TaskManager::Start() {
    if (!autoStart) return;
    {
        std::lock_guard<std::mutex> hold(_lock);
        // A second Start while the loop runs does nothing. Clearing stop_ lets the loop start
        // again after StopLoop.
        if (running_) return;
        stop_ = false;
        running_ = true;
    }
    scheduler_ = std::make_unique<LimitedConcurrencyLevelTaskScheduler>(kMaxConcurrency);
    scheduler_->QueueTask(
        LimitedConcurrencyLevelTaskScheduler::MakeTask([this] { BackgroundLoop(); }));
}

// Quitting, OnDestroy and the destructor all come here; a repeat finds no scheduler left to reset.
// The flag is set first, since the reset waits for the loop to return, and the lock is free by
// then because the loop needs it to see the flag. Timers stay listed and count on after another
// Start.
void TaskManager::StopLoop() {
    {
        std::lock_guard<std::mutex> hold(_lock);
        stop_ = true;
        running_ = false;
    }
    stopSignal_.notify_all();
    scheduler_.reset();  // joins the worker that ran the loop
}

bool TaskManager::IsLoopRunning() const {
    std::lock_guard<std::mutex> hold(_lock);
    return running_;
}

void TaskManager::Update() {
    MainThreadStep();
}

void TaskManager::OnApplicationQuit() {
    StopLoop();
}

void TaskManager::OnDestroy() {
    StopLoop();
    Singleton::OnDestroy();
}

int TaskManager::passes() const {
    std::lock_guard<std::mutex> hold(_lock);
    return i_TimerIdDDD;
}

int TaskManager::activeCount() const {
    std::lock_guard<std::mutex> hold(_lock);
    return static_cast<int>(_handlers.size());
}

// Runs waiting for the next MainThreadStep; one repeating timer may count several times.
int TaskManager::dueCount() const {
    std::lock_guard<std::mutex> hold(_lock);
    return static_cast<int>(_lis_timerend.size());
}

}  // namespace game
