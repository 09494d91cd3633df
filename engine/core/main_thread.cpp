/*
 * Keeps a mutex-guarded queue of callbacks that any thread may fill with Post and that Drain runs
 * on its caller's thread. It also remembers which thread counts as main: the one that first
 * touches the state, until MarkCurrentAsMain changes it.
 */
#include "engine/core/main_thread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {
struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    // Read from any thread by IsMain while an engine boot re-marks it.
    std::atomic<std::thread::id> main{std::this_thread::get_id()};
};
QueueState& State() {
    static QueueState s;
    return s;
}
}  // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(State().mutex);
    State().queue.push_back(std::move(work));
}

int MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(State().mutex);
        // Taking the whole queue lets the work run unlocked, so a callback may call Post without
        // deadlocking.
        batch.swap(State().queue);
    }
    for (auto& work : batch)
        work();
    return static_cast<int>(batch.size());
}

size_t MainThread::Pending() {
    std::lock_guard lock(State().mutex);
    return State().queue.size();
}

void MainThread::MarkCurrentAsMain() {
    State().main = std::this_thread::get_id();
}
bool MainThread::IsMain() {
    return State().main == std::this_thread::get_id();
}

void MainThread::Discard() {
    std::lock_guard lock(State().mutex);
    State().queue.clear();
}

}  // namespace engine
