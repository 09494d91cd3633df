// The UI toolkit's per-frame costs on the gallery and showcase scenes: layout of every
// canvas, draw lists, pointer casts, whole frames (still and with a finger dragging the
// list), and the heap allocations a frame makes once the scene has settled.
//
// For comparison, the figures before layout looked components up by type id and kept its
// lists (same machine, default build): gallery layout 19.6 us, pointer cast 1.3 us, frame
// while dragging 51.6 us with 264 allocations, still gallery frame 46.2 us with 260,
// still showcase frame 4.3 us with 35.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/testing/counting_new.h"
#include "engine/testing/harness.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace {

long Allocations() {
    return engine::testing::AllocationCount().load(std::memory_order_relaxed);
}

void BM_GalleryLayout(benchmark::State& state) {
    engine::testing::Harness h;
    h.LoadScene("UIGallery");
    h.StepFrames(2);
    auto* ui = engine::UISystem::Current();
    for (auto _ : state)
        ui->UpdateLayout();
    size_t graphics = 0;
    for (const auto& l : ui->layers())
        graphics += l.items.size();
    state.counters["graphics"] = static_cast<double>(graphics);
}
BENCHMARK(BM_GalleryLayout);

void BM_GalleryPointerCast(benchmark::State& state) {
    engine::testing::Harness h;
    h.LoadScene("UIGallery");
    h.StepFrames(2);
    auto* ui = engine::UISystem::Current();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui->Raycast({270, 300}));
}
BENCHMARK(BM_GalleryPointerCast);

void BM_GalleryFrameWhileDragging(benchmark::State& state) {
    engine::testing::Harness h;
    h.LoadScene("UIGallery");
    h.StepFrames(2);
    float y = 200;
    h.TouchDown({270, y});
    long allocations = 0;
    for (auto _ : state) {
        y = y > 500 ? 200 : y + 3;
        const long before = Allocations();
        h.TouchMove({270, y});
        h.StepFrames(1);
        allocations += Allocations() - before;
    }
    h.TouchUp({270, y});
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GalleryFrameWhileDragging);

// A frame of a scene left alone after it settled (its open animations have run out).
void StillFrames(benchmark::State& state, const char* scene) {
    engine::testing::Harness h;
    h.LoadScene(scene);
    h.StepSeconds(3);
    long allocations = 0;
    for (auto _ : state) {
        const long before = Allocations();
        h.StepFrames(1);
        allocations += Allocations() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_GalleryFrame(benchmark::State& state) {
    StillFrames(state, "UIGallery");
}
BENCHMARK(BM_GalleryFrame);

void BM_ShowcaseFrame(benchmark::State& state) {
    StillFrames(state, "Showcase");
}
BENCHMARK(BM_ShowcaseFrame);

}  // namespace

BENCHMARK_MAIN();
