// 100 walking humanoids (the shipped model, 20 bones, its "walk" clip), skinned (one
// SkinnedMeshRenderer each, bones blended on the GPU) against the same figures cut
// into a rigid piece per bone (each triangle goes to its first vertex's heaviest
// bone), animated alike.
// BM_CharactersEngine: the engine's CPU work of a frame without GL: animation, then
// collecting the draw items (palette building for the skinned ones).
// BM_CharactersFrame: whole frames offscreen; wall time includes the GPU (a software
// rasterizer here). Counters: `step_ms` (CPU of the frame step: animation, the
// engine's own render preparation and the GL submit), `render_ms` (of that, the
// drawing), `prep_ms` (of that, the engine's collecting, culling and sorting),
// `anim_ms` (step minus drawing: animation and the other systems).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "engine/core/resources.h"
#include "engine/model/model.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

constexpr int kFigures = 100;

// The skinned mesh cut into one rigid mesh per bone, in that bone's space.
std::vector<std::shared_ptr<engine::Mesh>> RigidPieces(const engine::SkinnedMeshRenderer& skin) {
    using namespace engine;
    const Mesh& m = *skin.sharedMesh;
    const size_t bones = skin.bones.size();
    std::vector<std::vector<uint32_t>> tris(bones);
    for (size_t i = 0; i + 2 < m.indices().size(); i += 3) {
        const BoneWeight& w = m.boneWeights()[m.indices()[i]];
        int best = 0;
        for (int k = 1; k < 4; ++k)
            if (w.weights[k] > w.weights[best]) best = k;
        const size_t b = std::min<size_t>(w.bones[best], bones - 1);
        tris[b].insert(tris[b].end(), {m.indices()[i], m.indices()[i + 1], m.indices()[i + 2]});
    }
    std::vector<std::shared_ptr<Mesh>> out(bones);
    for (size_t b = 0; b < bones; ++b) {
        if (tris[b].empty()) continue;
        const Matrix4& bind = m.bindposes()[b];
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<Color32> c;
        std::vector<uint32_t> idx;
        for (uint32_t i : tris[b]) {
            idx.push_back(static_cast<uint32_t>(v.size()));
            v.push_back(Vector3(bind * Vector4(m.vertices()[i], 1.0f)));
            n.push_back(Normalized(glm::mat3(bind) * m.normals()[i]));
            uv.push_back(m.uv()[i]);
            c.push_back(m.colors()[i]);
        }
        out[b] = std::make_shared<Mesh>("piece");
        out[b]->SetRaw(std::move(v), std::move(n), std::move(uv), std::move(c), std::move(idx));
    }
    return out;
}

// A 10 x 10 crowd in front of a camera, each figure a little further in its walk.
// False when the model is missing.
bool BuildCrowd(bool skinned) {
    using namespace engine;
    auto model = Resources::Load<Model>("Entities/Models/ch_humanoid");
    if (!model) return false;
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->mainCamera = true;
    cam->transform()->SetPosition({0, 6, -9});
    cam->transform()->SetEulerAngles({25, 0, 0});
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    const Json walk = {{"clips", {"Entities/Models/ch_humanoid#walk"}},
                       {"states", {{{"name", "Walk"}, {"clip", "walk"}}}}};
    auto controller = AnimatorController::FromJson(walk, "bench_walk.json", "walk");
    std::vector<std::shared_ptr<Mesh>> pieces;
    for (int i = 0; i < kFigures; ++i) {
        GameObject* g = model->Instantiate();
        g->transform()->SetPosition({-6.75f + (i % 10) * 1.5f, 0, (i / 10) * 1.5f});
        auto* skin = g->GetComponentInChildren<SkinnedMeshRenderer>();
        if (!skinned) {
            if (pieces.empty()) pieces = RigidPieces(*skin);
            for (size_t b = 0; b < pieces.size(); ++b) {
                if (!pieces[b]) continue;
                GameObject* bone = skin->bones[b]->gameObject();
                bone->AddComponent<MeshFilter>()->mesh = pieces[b];
                bone->AddComponent<MeshRenderer>()->materials = skin->materials;
            }
            skin->SetEnabled(false);
        }
        auto* a = g->AddComponent<Animator>();
        a->SetController(controller);
        a->Play("Walk", (i % 10) / 10.0f);
    }
    return true;
}

engine::testing::HarnessOptions WithAssets() {
    engine::testing::HarnessOptions o;
    o.assetsRoot = RAILSHOT_SOURCE_ASSETS;
    return o;
}

void Counters(benchmark::State& state) {
    state.counters["figures"] = kFigures;
    if (auto* s = engine::FindObjectOfType<engine::SkinnedMeshRenderer>()) {
        state.counters["bones"] = static_cast<double>(s->bones.size());
        state.counters["vertices"] = static_cast<double>(s->sharedMesh->vertices().size());
    }
}

void BM_CharactersEngine(benchmark::State& state) {
    const bool skinned = state.range(0) != 0;
    engine::testing::Harness h(WithAssets());
    h.NewScene();
    if (!BuildCrowd(skinned)) {
        state.SkipWithError("no humanoid model");
        return;
    }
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
    Counters(state);
}
BENCHMARK(BM_CharactersEngine)->ArgName("skinned")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CharactersFrame(benchmark::State& state) {
    const bool skinned = state.range(0) != 0;
    engine::testing::Harness h(WithAssets());
    h.NewScene();
    if (!BuildCrowd(skinned)) {
        state.SkipWithError("no humanoid model");
        return;
    }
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
    state.counters["palettes"] = s.skinnedPalettes;
    Counters(state);
}
BENCHMARK(BM_CharactersFrame)->ArgName("skinned")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
