// Tween costs: starting many float tweens at once, and one frame's update of all of
// them, with the heap allocations an update makes.
//
// For comparison, before the update loop's data was laid out for it (same machine,
// default build): 64k running tweens 0.96 - 1.03 ms an update, 10k 141 - 154 us, churn of
// 10k short tweens 171 - 187 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/testing/counting_new.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace {

using engine::Ease;
namespace tweens = engine::tweens;

void StartFloats(std::vector<float>& values, float duration) {
    for (float& v : values)
        tweens::To([&v] { return v; }, [&v](float n) { v = n; }, 1.0f, duration)
            .SetEase(Ease::OutQuad);
}

void BM_Start64kFloatTweens(benchmark::State& state) {
    engine::TweenManager manager;
    std::vector<float> values(64000, 0.0f);
    manager.Reserve(values.size());  // grown ahead, as a game would at loading time
    for (auto _ : state) {
        StartFloats(values, 1000.0f);
        state.PauseTiming();
        manager.Clear();
        state.ResumeTiming();
    }
    state.counters["tweens_per_s"] = benchmark::Counter(
        64000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Start64kFloatTweens)->Unit(benchmark::kMillisecond);

void BM_Start64kFloatTweensColdPool(benchmark::State& state) {
    std::vector<float> values(64000, 0.0f);
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<engine::TweenManager>();
        state.ResumeTiming();
        StartFloats(values, 1000.0f);
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Start64kFloatTweensColdPool)->Unit(benchmark::kMillisecond);

void UpdateRunning(benchmark::State& state, int count) {
    engine::TweenManager manager;
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    StartFloats(values, 1000.0f);
    manager.BeginFrame();
    manager.Update(1.0f / 60.0f, 1.0f / 60.0f);  // the first step reads the start values
    long allocations = 0;
    for (auto _ : state) {
        const long before = engine::testing::AllocationCount().load(std::memory_order_relaxed);
        manager.BeginFrame();
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        allocations += engine::testing::AllocationCount().load(std::memory_order_relaxed) - before;
    }
    benchmark::DoNotOptimize(values.data());
    state.counters["allocs_per_update"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["active"] = manager.ActiveCount();
}

void BM_Update64kFloatTweens(benchmark::State& state) {
    UpdateRunning(state, 64000);
}
BENCHMARK(BM_Update64kFloatTweens)->Unit(benchmark::kMillisecond);

void BM_Update10kFloatTweens(benchmark::State& state) {
    UpdateRunning(state, 10000);
}
BENCHMARK(BM_Update10kFloatTweens)->Unit(benchmark::kMicrosecond);

// 10,000 one-second tweens that finish and are replaced every frame: the churn a busy
// scene of short UI and hit tweens makes.
void BM_Churn10kShortTweens(benchmark::State& state) {
    engine::TweenManager manager;
    std::vector<float> values(10000, 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        float& v = values[i];
        tweens::To([&v] { return v; }, [&v](float n) { v = n; }, 1.0f,
                   0.05f + 0.95f * static_cast<float>(i) / 10000.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        manager.BeginFrame();
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
}
BENCHMARK(BM_Churn10kShortTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
