/*
 * Runs queued items on threads it starts itself, within a fixed limit. Queueing starts a worker
 * while the count is below the limit; a worker takes items from the front until none are left,
 * then gives up its place. One mutex guards the queue, the count and the worker list, while the
 * items run outside it and so may queue more.
 */
#include "src/timers/limited_concurrency_level_task_scheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/log.h"

namespace game {

// A pointer and not a flag, so a thread working for one scheduler is not taken for a worker of
// another.
thread_local const LimitedConcurrencyLevelTaskScheduler*
    LimitedConcurrencyLevelTaskScheduler::_currentThreadIsProcessingItems = nullptr;

LimitedConcurrencyLevelTaskScheduler::Task LimitedConcurrencyLevelTaskScheduler::MakeTask(
    std::function<void()> run) {
    return std::make_shared<WorkItem>(WorkItem{std::move(run)});
}

LimitedConcurrencyLevelTaskScheduler::LimitedConcurrencyLevelTaskScheduler(
    int maxDegreeOfParallelism)
    : _maxDegreeOfParallelism(maxDegreeOfParallelism) {
    if (maxDegreeOfParallelism < 1) throw std::out_of_range("maxDegreeOfParallelism");
}

LimitedConcurrencyLevelTaskScheduler::~LimitedConcurrencyLevelTaskScheduler() {
    std::vector<WorkerThread> workers;
    {
        std::lock_guard<std::mutex> hold(_lock);
        stopping_ = true;
        _tasks.clear();
        workers.swap(workers_);
    }
    // Joined without the lock: a worker needs it to give up its place and set its done flag, and
    // would otherwise wait forever.
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void LimitedConcurrencyLevelTaskScheduler::QueueTask(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> hold(_lock);
    if (stopping_) return;
    _tasks.push_back(std::move(task));
    // With a limit of 2, the first two items start a worker each and a third waits. The place is
    // counted before the thread exists, so calls close together cannot pass the limit.
    if (_delegatesQueuedOrRunning < _maxDegreeOfParallelism) {
        ++_delegatesQueuedOrRunning;
        NotifyThreadPoolOfPendingWork();
    }
}

// Called with _lock held.
void LimitedConcurrencyLevelTaskScheduler::NotifyThreadPoolOfPendingWork() {
    // Join workers that have ended (instant), so the list stays short.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (*it->done) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<bool>(false);
    workers_.push_back({std::thread([this, done] {
                            Worker();
                            std::lock_guard<std::mutex> hold(_lock);
                            *done = true;
                        }),
                        done});
}

void LimitedConcurrencyLevelTaskScheduler::Worker() {
    _currentThreadIsProcessingItems = this;
    for (;;) {
        Task item;
        {
            std::lock_guard<std::mutex> hold(_lock);
            if (_tasks.empty() || stopping_) {
                // Given up under the same lock that found the queue empty, so an item queued next
                // sees the lower count and starts a worker.
                --_delegatesQueuedOrRunning;
                break;
            }
            item = std::move(_tasks.front());
            _tasks.pop_front();
        }
        Execute(item);
    }
    _currentThreadIsProcessingItems = nullptr;
}

// An exception leaving a thread's function would end the program, so failures stop here and are
// logged.
void LimitedConcurrencyLevelTaskScheduler::Execute(const Task& task) {
    try {
        if (task->run) task->run();
    } catch (const std::exception& e) {
        engine::Log::Error("task scheduler: a work item failed: {}", e.what());
    } catch (...) {
        engine::Log::Error("task scheduler: a work item failed");
    }
}

bool LimitedConcurrencyLevelTaskScheduler::TryDequeue(const Task& task) {
    std::lock_guard<std::mutex> hold(_lock);
    const auto it = std::find(_tasks.begin(), _tasks.end(), task);
    if (it == _tasks.end()) return false;
    _tasks.erase(it);
    return true;
}

bool LimitedConcurrencyLevelTaskScheduler::TryExecuteTaskInline(const Task& task,
                                                                bool taskWasPreviouslyQueued) {
    if (!task || _currentThreadIsProcessingItems != this) return false;
    // Taken out first, so that no worker runs the same item as well.
    if (taskWasPreviouslyQueued && !TryDequeue(task)) return false;
    Execute(task);
    return true;
}

std::optional<std::vector<LimitedConcurrencyLevelTaskScheduler::Task>>
LimitedConcurrencyLevelTaskScheduler::GetScheduledTasks() const {
    // Does not wait for the lock; an empty list, unlike none, means nothing was queued.
    std::unique_lock<std::mutex> hold(_lock, std::try_to_lock);
    if (!hold.owns_lock()) return std::nullopt;
    return std::vector<Task>(_tasks.begin(), _tasks.end());
}

// Counts workers, not items: five items under a limit of 2 give at most 2.
int LimitedConcurrencyLevelTaskScheduler::queuedOrRunning() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _delegatesQueuedOrRunning;
}

}  // namespace game
