// The cost of drawing a frame: the showcase scene plus 500 extra objects, offscreen.
// Reported per frame: wall time including the GPU (a software rasterizer here),
// `submit_ms` (CPU time issuing the frame, the driver's work inside the calls
// included), `engine_ms` (of that, the engine's own collecting, batching, culling
// and sorting), draw calls and triangles.
#include <benchmark/benchmark.h>

#include "bench/render_measure.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"

namespace {

enum Extra { kNone = 0, kDynamicShared = 1, kStatic = 2, kOwnMaterials = 3 };

// 500 props on a 25 x 20 grid behind the showcase: five shapes, eight materials.
void AddProps(Extra kind) {
    if (kind == kNone) return;
    using namespace engine;
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere,
                                    PrimitiveType::Cylinder, PrimitiveType::Capsule,
                                    PrimitiveType::Cone};
    std::vector<std::shared_ptr<Material>> mats;
    // GCC 12 sees an overlap in string's operator+ on a temporary that cannot be
    // (its bug 105329): silenced for this statement only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    for (int i = 0; i < 8; ++i)
        mats.push_back(Material::Create("m" + std::to_string(i),
                                        Color(0.3f + 0.08f * i, 0.5f, 0.9f - 0.08f * i)));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    auto* root = GameObject::Create("Props");
    for (int i = 0; i < 500; ++i) {
        auto* g = GameObject::Create("prop", root->transform());
        g->transform()->SetPosition({-12.0f + (i % 25) * 1.0f, 0.4f, 6.0f + (i / 25) * 1.2f});
        g->transform()->SetLocalScale(Vector3(0.6f));
        g->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(shapes[i % 5]);
        auto* r = g->AddComponent<MeshRenderer>();
        r->materials = {mats[(i / 5) % 8]};
        r->isStatic = kind == kStatic;
        if (kind == kOwnMaterials) r->material()->color.r = (i % 50) / 50.0f;
    }
}

void BM_ShowcaseFrame(benchmark::State& state) {
    engine::testing::HarnessOptions o;
    o.assetsRoot = RAILSHOT_SOURCE_ASSETS;
    engine::testing::Harness h(o);
    if (!h.LoadScene("Showcase")) {
        state.SkipWithError("no Showcase scene");
        return;
    }
    AddProps(static_cast<Extra>(state.range(0)));
    const auto& s = bench::MeasureDrawnFrames(state, h);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.visibleItems;
    state.counters["static_batches"] = s.staticBatches;
}
BENCHMARK(BM_ShowcaseFrame)
    ->ArgName("extra")
    ->Arg(kNone)
    ->Arg(kDynamicShared)
    ->Arg(kStatic)
    ->Arg(kOwnMaterials)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
