/*
 * Checks the queue that hands work to the main thread. Other threads call Post; the jobs run
 * inside Drain, on the thread that calls it, and Drain returns how many it ran. The queue and the
 * main-thread mark are static, so the fixture marks the test's thread and empties the queue before
 * each test.
 */
#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/testing/harness.h"

namespace engine {
namespace {

class MainThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainThread::MarkCurrentAsMain();
        MainThread::Discard();
    }
    void TearDown() override { MainThread::Discard(); }
};

TEST_F(MainThreadTest, WorkFromManyThreadsRunsOnTheDrainingThreadInEachPostersOrder) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([t, &seen, &offMain] {
            for (int i = 0; i < kEach; ++i) {
                // t and i are captured by value because the job may run after the loop has moved
                // on.
                MainThread::Post([t, i, &seen, &offMain] {
                    if (!MainThread::IsMain()) ++offMain;
                    // No lock is needed: the jobs run one after another on the draining thread.
                    seen[t].push_back(i);
                });
            }
        });
    }
    int ran = 0;
    // Draining starts while the posters are still running, so one pass may run a few jobs or none;
    // the loop ends at 4 * 500 = 2000.
    while (ran < kThreads * kEach) {
        ran += MainThread::Drain();
        std::this_thread::yield();
    }
    for (auto& p : posters)
        p.join();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(MainThreadTest, WorkPostedWhileDrainingWaitsAndDiscardDropsIt) {
    int runs = 0;
    MainThread::Post([&] {
        ++runs;
        // This must wait for the next Drain, or a job that keeps posting itself would never let
        // Drain return.
        MainThread::Post([&] { ++runs; });
    });
    EXPECT_EQ(MainThread::Drain(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MainThread::Pending(), 1u);
    MainThread::Discard();
    EXPECT_EQ(MainThread::Drain(), 0);
    EXPECT_EQ(runs, 1);
}

// Workers ask IsMain while an engine boots and marks its thread.
TEST_F(MainThreadTest, IsMainIsSafeFromWorkersWhileAnEngineBoots) {
    std::atomic<bool> stop{false};
    std::atomic<int> claimedMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t) {
        workers.emplace_back([&] {
            while (!stop)
                if (MainThread::IsMain()) ++claimedMain;
        });
    }
    for (int i = 0; i < 3; ++i) {
        testing::Harness h;
        h.StepFrames(1);
        EXPECT_TRUE(MainThread::IsMain());
    }
    stop = true;
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(claimedMain, 0);
}

}  // namespace
}  // namespace engine
