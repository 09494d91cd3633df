// The timer manager's advance step: its cost per physics step with 10,000 active timers,
// none due, and with all of them repeating every step.
#include <benchmark/benchmark.h>

#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "src/timers/timer_manager.h"

namespace {

using game::TimerManager;

void BM_Advance10kWaitingTimers(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    TimerManager* tm = TimerManager::Instance();
    int calls = 0;
    for (int i = 0; i < 10000; ++i)
        tm->DoTime(1000.0f + i, ED_Void([&calls] { ++calls; }));
    for (auto _ : state)
        tm->Advance();
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Advance10kWaitingTimers)->Unit(benchmark::kMicrosecond);

void BM_Advance10kTimersFiringEveryStep(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    TimerManager* tm = TimerManager::Instance();
    int calls = 0;
    for (int i = 0; i < 10000; ++i)
        tm->DoTime(0.0f, 0.02f, ED_1Param<int>([&calls](int n) { calls += n; }), 1);
    tm->Advance();
    calls = 0;
    for (auto _ : state) {
        // The clock moves one period on without the engine's own step, so every timer
        // is due once in this Advance.
        engine::Time::BeginFrame(0.02f);
        tm->Advance();
    }
    state.counters["calls_per_step"] =
        static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Advance10kTimersFiringEveryStep)->Unit(benchmark::kMicrosecond);

void BM_CreateAndTag10kTimers(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    TimerManager* tm = TimerManager::Instance();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            tm->DoTime(1.0f, ED_Void([] {})).SetId("LoadNextNode");
        state.PauseTiming();
        tm->ClearAllTimer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndTag10kTimers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
