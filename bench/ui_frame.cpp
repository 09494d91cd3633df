// The UI toolkit's per-frame costs on the gallery scene: layout of every canvas, draw
// lists, pointer casts, and a frame with a finger dragging the list.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace {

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
    for (auto _ : state) {
        y = y > 500 ? 200 : y + 3;
        h.TouchMove({270, y});
        h.StepFrames(1);
    }
    h.TouchUp({270, y});
}
BENCHMARK(BM_GalleryFrameWhileDragging);

}  // namespace

BENCHMARK_MAIN();
