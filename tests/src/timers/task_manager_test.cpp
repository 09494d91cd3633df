/*
 * Runs delayed callbacks in two stages: BackgroundPass moves timers that have come due to a second
 * list, and MainThreadStep runs that list. One pass counts as one millisecond. The Tasks fixture
 * calls both stages by hand, which makes its counts exact, while the TaskManagerLoop cases leave
 * the passes to a worker thread and wait for results. The scheduler cases cover a separate task
 * queue with a cap on how many tasks run at once, using atomics to watch the workers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "src/timers/limited_concurrency_level_task_scheduler.h"
#include "src/timers/task_manager.h"

using game::LimitedConcurrencyLevelTaskScheduler;
using game::TaskManager;

namespace {

// A manager whose loop and main-thread step the test drives itself.
class Tasks : public ::testing::Test {
  protected:
    Tasks() {
        h.NewScene();
        tm = engine::GameObject::Create("tasks")->AddComponent<TaskManager>();
        // This has to be set before the first frame, in which the component would otherwise start
        // its own loop and add passes the test does not count.
        tm->autoStart = false;
        h.StepFrames(1);
    }
    // Advances timer time by n milliseconds. Without stepMain the due runs collect until the test
    // calls MainThreadStep itself.
    void Passes(int n, bool stepMain) {
        for (int i = 0; i < n; ++i) {
            tm->BackgroundPass();
            if (stepMain) tm->MainThreadStep();
        }
    }
    engine::testing::Harness h;
    TaskManager* tm = nullptr;
};

TEST_F(Tasks, HalfAMillisecondIsZeroAndFiresAfterTheFirstPass) {
    int calls = 0;
    // Half a millisecond becomes a delay of 0, yet the callback still needs one pass to come due;
    // the main-thread step before that pass finds nothing to run.
    tm->DoTime(0.0005f, ED_Void([&] { ++calls; }));
    tm->MainThreadStep();
    EXPECT_EQ(calls, 0);
    Passes(1, true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tm->activeCount(), 0);
    Passes(1, true);
    EXPECT_EQ(tm->dueCount(), 0);  // everything run: the due list is emptied
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tm->passes(), 2);
}

TEST_F(Tasks, RepeatingRecordFiresEveryPeriodAsFreshCopies) {
    int calls = 0;
    tm->DoTime(0.2f, 0.2f, ED_Void([&] { ++calls; }));
    // A delay of 0.2 s is 200 passes, so pass 199 is still too early. After 1000 passes the timer
    // has come due at 200, 400, 600, 800 and 1000, which makes five calls.
    Passes(199, true);
    EXPECT_EQ(calls, 0);
    Passes(1, true);
    EXPECT_EQ(calls, 1);
    Passes(800, true);
    EXPECT_EQ(calls, 5);
    // Without main-thread steps the copies pile up, one per period, and all run later.
    Passes(400, false);
    EXPECT_EQ(tm->dueCount(), 2);  // runs already made left the list
    tm->MainThreadStep();
    EXPECT_EQ(calls, 7);
    // The repeating record itself stays active; what went to the due list were copies of it.
    EXPECT_EQ(tm->activeCount(), 1);
}

TEST_F(Tasks, ASteadyStreamKeepsTheDueListToTheRunsNotYetMade) {
    int calls = 0;
    tm->DoTime(0, 0.001f, ED_Void([&] { ++calls; }));
    for (int frame = 0; frame < 100; ++frame) {
        // Sixteen passes at a period of 1 ms leave sixteen runs waiting, and one main-thread step
        // clears them. Over 100 frames that is 1600 calls, with none lost or doubled.
        Passes(16, false);
        EXPECT_LE(tm->dueCount(), 16) << frame;
        tm->MainThreadStep();
        EXPECT_EQ(tm->dueCount(), 0) << frame;
    }
    EXPECT_EQ(calls, 1600);
}

TEST_F(Tasks, DelaysBeyondTheMillisecondRangeAreClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    // 3e6 seconds are 3,000,000,000 ms, more than the 2,147,483,647 a signed 32-bit integer can
    // hold. A delay that is too long must not come due within the 50 passes, while minus infinity
    // and NaN count as due at once. A period that is too long still allows the first call.
    struct Case {
        float time, repeat;
        int calls;  // after 50 passes
    } cases[] = {{1e30f, 0, 0}, {inf, 0, 0},   {3e6f, 0, 0}, {-inf, 0, 1},
                 {NAN, 0, 1},   {0, 1e30f, 1}, {0, inf, 1},  {0, 3e6f, 1}};
    for (const auto& c : cases) {
        int calls = 0;
        tm->DoTime(c.time, c.repeat, ED_Void([&] { ++calls; }));
        Passes(50, true);
        EXPECT_EQ(calls, c.calls) << c.time << " " << c.repeat;
        // The callback refers to this round's calls variable, so the timer has to go before the
        // round ends.
        tm->ClearAllTimer();
    }
}

TEST_F(Tasks, AThrowingRepeatingTimerIsRemovedWithTheError) {
    int after = 0, oneShots = 0;
    tm->DoTime(0, 0.001f, ED_Void([] { throw std::runtime_error("boom"); }));
    tm->DoTime(0, ED_Void([&] {
                   ++oneShots;
                   throw std::runtime_error("once");
               }));
    tm->DoTime(0, 0.001f, ED_Void([&] { ++after; }));
    Passes(1, true);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "清除错误"));
    EXPECT_TRUE(h.log().Contains("once"));
    EXPECT_EQ(after, 1);  // the walk goes on
    // Of the three timers only the last is left: the repeating one was removed because it threw,
    // and the one-shot was finished whether it threw or not.
    EXPECT_EQ(tm->activeCount(), 1);
    Passes(3, true);
    EXPECT_EQ(after, 4);
    EXPECT_EQ(oneShots, 1);
}

TEST_F(Tasks, KillsRemoveTimersAndTheirRunsNotYetMade) {
    int calls = 0;
    auto* owner = engine::GameObject::Create("owner");
    tm->DoTime(0.01f, ED_Void([&] { ++calls; })).SetId("tag");
    tm->DoTime(0.01f, ED_Void([&] { ++calls; })).SetId(owner);
    auto byIndex = tm->DoTime(0.01f, ED_Void([&] { ++calls; }));
    // This timer adds 100 where the others add 1, so a total of exactly 100 shows that it ran once
    // and the killed ones did not run.
    tm->DoTime(0.01f, ED_Void([&] { calls += 100; }));
    EXPECT_EQ(tm->activeCount(), 4);
    tm->DoKill("tag");
    tm->DoKill(owner);
    tm->DoKill(byIndex.index());
    tm->DoKill("nobody");
    EXPECT_EQ(tm->activeCount(), 1);
    Passes(20, true);
    EXPECT_EQ(calls, 100);
    // Due but not yet run when killed: it does not run.
    tm->DoTime(0, ED_Void([&] { ++calls; })).SetId("late");
    // This pass moves the timer to the due list without running it, so the kill has to search that
    // list as well as the active one.
    Passes(1, false);
    tm->DoKill("late");
    tm->MainThreadStep();
    EXPECT_EQ(calls, 100);
    tm->DoTime(1, 1, ED_Void([&] { ++calls; }));
    tm->ClearAllTimer();
    EXPECT_EQ(tm->activeCount(), 0);
    // No callback: no timer.
    EXPECT_FALSE(tm->DoTime(1, ED_Void()));
}

TEST(TaskScheduler, RefusesACapBelowOne) {
    for (int cap : {0, -3}) {
        try {
            LimitedConcurrencyLevelTaskScheduler s(cap);
            FAIL() << "no error for " << cap;
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("maxDegreeOfParallelism"), std::string::npos);
        }
    }
}

// Waits (in real time, without asserting how long) until the condition holds.
bool WaitFor(const std::function<bool()>& condition) {
    // Gives up after 20000 sleeps of 200 microseconds, at least 4 seconds. The condition is called
    // once more for the result, so one with side effects, such as stepping a frame, acts again
    // after it has come true.
    for (int i = 0; i < 20000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return condition();
}

TEST(TaskScheduler, NeverRunsMoreThanItsCapAndRunsEverything) {
    std::atomic<int> running{0}, most{0}, done{0};
    {
        // The inner block destroys the scheduler before the atomics, which its tasks use by
        // reference.
        LimitedConcurrencyLevelTaskScheduler s(2);
        EXPECT_EQ(s.MaximumConcurrencyLevel(), 2);
        for (int i = 0; i < 12; ++i)
            s.QueueTask(LimitedConcurrencyLevelTaskScheduler::MakeTask([&] {
                const int now = ++running;
                int seen = most.load();
                // Raises the maximum without a lock. When another worker changes it first, the
                // failed exchange loads the new value into seen, and the loop ends once that value
                // is at least now.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // The short sleep lets tasks overlap, so a scheduler that ignored its cap would be
                // likely to show more than two.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --running;
                ++done;
            }));
        EXPECT_TRUE(WaitFor([&] { return done == 12; }));
        // A task raises done while it is still running, so the scheduler may need a moment longer
        // to count it as finished.
        EXPECT_TRUE(WaitFor([&] { return s.queuedOrRunning() == 0; }));
    }
    EXPECT_LE(most.load(), 2);
    EXPECT_GE(most.load(), 1);
}

TEST(TaskScheduler, InlineOnlyOnItsWorkersAndDequeueOfQueuedItems) {
    // With a cap of one, the blocker holds the only slot until release is set, which keeps b and c
    // in the queue while they are inspected.
    LimitedConcurrencyLevelTaskScheduler s(1);
    std::atomic<bool> release{false}, blockerRunning{false}, inlineResult{false}, ranInline{false};
    auto blocker = LimitedConcurrencyLevelTaskScheduler::MakeTask([&] {
        blockerRunning = true;
        auto inner = LimitedConcurrencyLevelTaskScheduler::MakeTask([&] { ranInline = true; });
        inlineResult = s.TryExecuteTaskInline(inner, false);
        while (!release)
            std::this_thread::yield();
    });
    s.QueueTask(blocker);
    ASSERT_TRUE(WaitFor([&] { return blockerRunning.load(); }));
    EXPECT_TRUE(inlineResult);
    EXPECT_TRUE(ranInline);

    std::atomic<int> ran{0};
    auto b = LimitedConcurrencyLevelTaskScheduler::MakeTask([&] { ran += 1; });
    auto c = LimitedConcurrencyLevelTaskScheduler::MakeTask([&] { ran += 10; });
    s.QueueTask(b);
    s.QueueTask(c);
    auto listed = s.GetScheduledTasks();
    ASSERT_TRUE(listed.has_value());
    // The running blocker is not listed; only b and c are.
    EXPECT_EQ(listed->size(), 2u);
    EXPECT_FALSE(s.TryExecuteTaskInline(b, true));  // not a worker of this scheduler
    EXPECT_TRUE(s.TryDequeue(b));
    EXPECT_FALSE(s.TryDequeue(b));
    release = true;
    // The sum has to be exactly 10, because b would have added 1. As c needs the only slot, its
    // run also shows that the blocker has ended and no longer reads release.
    EXPECT_TRUE(WaitFor([&] { return ran == 10; }));
}

// Creates, fires and kills timers from the main thread while the loop runs on its worker
// (run this one under the thread sanitizer: RAILSHOT_SANITIZE=thread).
TEST(TaskManagerLoop, MainThreadAndLoopShareTheListsSafelyAndStopCleanly) {
    engine::testing::Harness h;
    h.NewScene();
    auto* tm = engine::GameObject::Create("tasks")->AddComponent<TaskManager>();
    h.StepFrames(1);
    ASSERT_TRUE(tm->IsLoopRunning());
    // Plain integers are enough here, since the callbacks run in the main thread's frame step and
    // not on the loop's worker.
    int repeats = 0, shots = 0;
    tm->DoTime(0.001f, 0.002f, ED_Void([&] { ++repeats; })).SetId("repeat");
    for (int round = 0; round < 40; ++round) {
        tm->DoTime(0.001f * (round % 4), ED_Void([&] { ++shots; }))
            .SetId(round % 2 ? "odd" : "even");
        if (round % 5 == 0) tm->DoKill("odd");
        h.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition steps a frame itself, because without main-thread steps the due callbacks
    // would not run and the counters would stand still.
    EXPECT_TRUE(WaitFor([&] {
        h.StepFrames(1);
        return repeats > 3 && shots > 5;
    }));
    tm->DoKill("repeat");
    tm->ClearAllTimer();
    EXPECT_GT(tm->passes(), 0);
    // The engine goes down with the loop running: it is stopped and joined on the way.
}

TEST(TaskManagerLoop, DestroyingTheComponentStopsTheLoop) {
    engine::testing::Harness h;
    h.NewScene();
    auto* go = engine::GameObject::Create("tasks");
    auto* tm = go->AddComponent<TaskManager>();
    h.StepFrames(1);
    ASSERT_TRUE(tm->IsLoopRunning());
    // A timer that repeats every millisecond keeps the loop busy while its component is destroyed.
    tm->DoTime(0, 0.001f, ED_Void([] {}));
    engine::Destroy(go);
    h.StepFrames(2);
    EXPECT_TRUE(engine::FindObjectsOfType<TaskManager>(true).empty());
}

}  // namespace
