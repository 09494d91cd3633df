#pragma once
// Runs queued work items on worker threads, at most `maxDegreeOfParallelism` at once
// (the task manager's background loop uses one of them for good). Workers start as
// items arrive and end when the queue is empty; the destructor drops items not yet
// started and waits for the running ones, so no worker outlives the scheduler.
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace game {

class LimitedConcurrencyLevelTaskScheduler {
  public:
    struct WorkItem {
        std::function<void()> run;
    };
    using Task = std::shared_ptr<WorkItem>;
    static Task MakeTask(std::function<void()> run);

    // Throws std::out_of_range naming "maxDegreeOfParallelism" when below 1.
    explicit LimitedConcurrencyLevelTaskScheduler(int maxDegreeOfParallelism);
    ~LimitedConcurrencyLevelTaskScheduler();
    LimitedConcurrencyLevelTaskScheduler(const LimitedConcurrencyLevelTaskScheduler&) = delete;
    LimitedConcurrencyLevelTaskScheduler& operator=(const LimitedConcurrencyLevelTaskScheduler&) =
        delete;

    int MaximumConcurrencyLevel() const { return _maxDegreeOfParallelism; }

    void QueueTask(Task task);
    // Takes a queued item back out; false when it is not (or no longer) queued.
    bool TryDequeue(const Task& task);
    // Runs the item here and now, only on a thread already working for this scheduler; an
    // item queued before must still be in the queue (it is taken out first).
    bool TryExecuteTaskInline(const Task& task, bool taskWasPreviouslyQueued);
    // The queued items, or none when the queue is busy this instant.
    std::optional<std::vector<Task>> GetScheduledTasks() const;

    int queuedOrRunning() const;

  private:
    void NotifyThreadPoolOfPendingWork();
    void Worker();
    static void Execute(const Task& task);

    mutable std::mutex _lock;  // guards _tasks and the counts
    std::list<Task> _tasks;
    const int _maxDegreeOfParallelism;
    int _delegatesQueuedOrRunning = 0;
    bool stopping_ = false;
    struct WorkerThread {
        std::thread thread;
        std::shared_ptr<bool> done;  // set under _lock as the worker ends
    };
    std::vector<WorkerThread> workers_;
    static thread_local const LimitedConcurrencyLevelTaskScheduler* _currentThreadIsProcessingItems;
};

}  // namespace game
