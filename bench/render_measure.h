#pragma once
// The frame loop both render benchmarks time: ten warm-up frames (GPU copies, glyphs,
// batches, targets), then one drawn frame per iteration, reporting the mean submit time
// and the engine's own share of it (`submit_ms`, `engine_ms`).
#include <benchmark/benchmark.h>

#include "engine/render/render_system.h"
#include "engine/testing/harness.h"

namespace bench {

inline const engine::FrameStats& MeasureDrawnFrames(benchmark::State& state,
                                                    engine::testing::Harness& h) {
    auto* rs = engine::RenderSystem::Current();
    for (int i = 0; i < 10; ++i) {
        h.engine().RequestRender();
        h.StepFrames(1);
    }
    rs->Finish();
    double submit = 0, prepare = 0;
    int frames = 0;
    for (auto _ : state) {
        h.engine().RequestRender();
        h.StepFrames(1);
        rs->Finish();
        submit += rs->lastFrameStats().cpuMilliseconds;
        prepare += rs->lastFrameStats().prepareMilliseconds;
        ++frames;
    }
    state.counters["submit_ms"] = frames ? submit / frames : 0.0;
    state.counters["engine_ms"] = frames ? prepare / frames : 0.0;
    return rs->lastFrameStats();
}

}  // namespace bench
