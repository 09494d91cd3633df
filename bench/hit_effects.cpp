// The feedback side of a fight: a frame in which 30 enemies each take a hit (30 pooled
// bursts started, 30 positioned sounds, 30 damage numbers) with the earlier hits' effects
// still in flight; and a frame of the touch panel moving the pointer under a finger.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/testing/harness.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/hit_effects.h"
#include "src/shooting/sound_3d.h"
#include "src/shooting/touch_panel.h"

namespace {

using engine::Vector3;

void BM_FrameWith30Hits(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    auto* platform = engine::GameObject::Create("__orloapplication__");
    platform->AddComponent<game::Sound2D>();
    platform->AddComponent<game::Sound3D>();
    game::HitEffects* fx = game::HitEffects::Instance();
    int numbers = 0;
    fx->ED_OnShowDamage.Add([&](Vector3, float, bool) { ++numbers; });
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i)
            fx->Show({{i * 0.8f - 12.0f, 1.6f, 15.0f},
                      {0, 0, -1},
                      40,
                      i % 4 == 0 ? game::HitSurface::Head : game::HitSurface::Body});
        h.StepFrames(1);
    }
    state.counters["numbers_per_frame"] =
        static_cast<double>(numbers) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWith30Hits)->Unit(benchmark::kMicrosecond);

void BM_TouchPanelDragFrame(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    auto* panel =
        h.Instantiate("UI/Prefabs/TouchPanel", h.Find("UICanva/Canvas_Touch")->transform())
            ->GetComponent<game::TouchPanel>();
    int moves = 0;
    panel->ED_OnUpdatePointer.Add([&](engine::Vector2, engine::Vector2) { ++moves; });
    h.StepFrames(1);
    panel->OpenSightFinish();
    h.TouchDown({100, 300});
    h.StepFrames(1);
    float x = 100;
    for (auto _ : state) {
        x = x > 400 ? 100 : x + 3;
        h.TouchMove({x, 300});
        h.StepFrames(1);
    }
    benchmark::DoNotOptimize(moves);
}
BENCHMARK(BM_TouchPanelDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
