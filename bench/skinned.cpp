// 100 walking characters of 20 bones, skinned (one SkinnedMeshRenderer each, bones
// blended on the GPU) against the same figures made of a rigid box per bone.
// BM_CharactersEngine: the engine's CPU work of a frame without GL: animation, then
// collecting the draw items (palette building for the skinned ones).
// BM_CharactersFrame: whole frames offscreen; wall time includes the GPU (a software
// rasterizer here). Counters: `step_ms` (CPU of the frame step: animation, the
// engine's own render preparation and the GL submit), `render_ms` (of that, the
// drawing), `prep_ms` (of that, the engine's collecting, culling and sorting),
// `anim_ms` (step minus drawing: animation and the other systems).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/anim/animator_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "tests/common/humanoid_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

constexpr int kFigures = 100;

// A 10 x 10 crowd in front of a camera, each figure a little further in its walk.
void BuildCrowd(bool skinned) {
    using namespace engine;
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->mainCamera = true;
    cam->transform()->SetPosition({0, 6, -9});
    cam->transform()->SetEulerAngles({25, 0, 0});
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    auto material = Material::Create("figure", Color::White());
    auto mesh = skinned ? fixture::HumanoidMesh() : nullptr;
    std::vector<std::shared_ptr<Material>> rigid;
    auto controller = fixture::WalkController();
    for (int i = 0; i < kFigures; ++i) {
        GameObject* g = fixture::BuildHumanoid("figure", mesh, material, &rigid);
        g->transform()->SetPosition({-6.75f + (i % 10) * 1.5f, 0, (i / 10) * 1.5f});
        auto* a = g->AddComponent<Animator>();
        a->SetController(controller);
        a->Play("Walk", (i % 10) / 10.0f);
    }
}

void Counters(benchmark::State& state, int bones) {
    state.counters["figures"] = kFigures;
    state.counters["bones"] = bones;
}

void BM_CharactersEngine(benchmark::State& state) {
    const bool skinned = state.range(0) != 0;
    engine::testing::Harness h;
    h.NewScene();
    BuildCrowd(skinned);
    h.StepFrames(2);
    auto* anim = engine::AnimatorSystem::Current();
    auto* rs = engine::RenderSystem::Current();
    std::vector<engine::DrawItem> items;
    const engine::RenderView view;
    double animMs = 0, collectMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        anim->OnAfterUpdate();
        const auto t1 = Clock::now();
        items.clear();
        for (engine::Renderer* r : rs->renderers())
            r->Collect(view, items);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(items.data());
        animMs += Ms(t0, t1);
        collectMs += Ms(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["anim_ms"] = animMs / n;
    state.counters["collect_ms"] = collectMs / n;
    state.counters["items"] = static_cast<double>(items.size());
    Counters(state, static_cast<int>(fixture::HumanoidBones().size()));
}
BENCHMARK(BM_CharactersEngine)->ArgName("skinned")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CharactersFrame(benchmark::State& state) {
    const bool skinned = state.range(0) != 0;
    engine::testing::Harness h;
    h.NewScene();
    BuildCrowd(skinned);
    auto* rs = engine::RenderSystem::Current();
    for (int i = 0; i < 5; ++i) {  // warm up: GPU copies, programs
        h.engine().RequestRender();
        h.StepFrames(1);
    }
    rs->Finish();
    double step = 0, render = 0, prep = 0;
    for (auto _ : state) {
        h.engine().RequestRender();
        const auto t0 = Clock::now();
        h.StepFrames(1);
        step += Ms(t0, Clock::now());
        rs->Finish();
        render += rs->lastFrameStats().cpuMilliseconds;
        prep += rs->lastFrameStats().prepareMilliseconds;
    }
    const double n = static_cast<double>(state.iterations());
    const auto& s = rs->lastFrameStats();
    state.counters["step_ms"] = step / n;
    state.counters["render_ms"] = render / n;
    state.counters["prep_ms"] = prep / n;
    state.counters["anim_ms"] = (step - render) / n;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    Counters(state, static_cast<int>(fixture::HumanoidBones().size()));
}
BENCHMARK(BM_CharactersFrame)->ArgName("skinned")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
