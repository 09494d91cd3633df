// The cost of cameras drawing into textures and of canvases standing in the world:
// the showcase scene drawn by its camera, plus `previews` cameras each drawing a
// turning crate into a 256 x 256 texture shown on a screen canvas, plus `bars`
// world-space health bars (two images each, facing the camera) over the scene.
// Reported per frame as in render_frame: wall time including the GPU (a software
// rasterizer here), `submit_ms` and `engine_ms`, draw calls.
#include <benchmark/benchmark.h>

#include "bench/render_measure.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace engine;

GameObject* Rect(Transform* parent, Vector2 pos, Vector2 size, Vector2 anchorMax = {0.5f, 0.5f}) {
    GameObject* g = GameObject::Create("r", parent);
    RectData& r = g->transform()->EnsureRect();
    r.sizeDelta = size;
    r.anchoredPosition = pos;
    if (anchorMax != Vector2(0.5f)) {
        r.anchorMin = {0, 0};
        r.anchorMax = anchorMax;
    }
    RectTransformUtil::Sync(g->transform());
    return g;
}

void AddPreviews(int n) {
    if (n == 0) return;
    GameObject* canvas = GameObject::Create("PreviewCanvas");
    canvas->transform()->EnsureRect();
    canvas->AddComponent<Canvas>();
    auto wood = Material::Create("wood", Color(0.61f, 0.42f, 0.24f));
    for (int i = 0; i < n; ++i) {
        const Vector3 at(1000.0f + 10.0f * i, 0, 0);
        auto* crate = GameObject::Create("Crate");
        crate->transform()->SetPosition(at);
        crate->SetLayer(30);
        crate->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
        crate->AddComponent<MeshRenderer>()->materials = {wood};
        auto* cam = GameObject::Create("PreviewCamera")->AddComponent<Camera>();
        cam->transform()->SetPosition(at + Vector3(0, 0, -2.5f));
        cam->cullingMask = 1u << 30;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 0);
        cam->targetTexture = RenderTexture::Create(256, 256);
        auto* raw = Rect(canvas->transform(),
                         {-200.0f + 130.0f * (i % 4), 300.0f - 130.0f * (i / 4)}, {120, 120})
                        ->AddComponent<RawImage>();
        raw->camera = cam;
    }
}

void AddBars(int n) {
    for (int i = 0; i < n; ++i) {
        GameObject* g = GameObject::Create("HealthBar");
        g->transform()->EnsureRect().sizeDelta = {160, 28};
        auto* c = g->AddComponent<Canvas>();
        c->renderMode = RenderMode::WorldSpace;
        c->faceCamera = true;
        g->transform()->SetPosition({-6.0f + (i % 10) * 1.3f, 2.2f, 3.0f + (i / 10) * 1.5f});
        g->transform()->SetLocalScale(Vector3(0.006f));
        Rect(g->transform(), {0, 0}, {0, 0}, {1, 1})->AddComponent<Image>()->color =
            Color(0.1f, 0.1f, 0.1f, 0.8f);
        Rect(g->transform(), {0, 0}, {0, 0}, {0.6f, 1})->AddComponent<Image>()->color =
            Color(0.3f, 0.8f, 0.3f);
    }
}

void BM_TargetsAndWorldCanvases(benchmark::State& state) {
    engine::testing::HarnessOptions o;
    o.assetsRoot = RAILSHOT_SOURCE_ASSETS;
    engine::testing::Harness h(o);
    if (!h.LoadScene("Showcase")) {
        state.SkipWithError("no Showcase scene");
        return;
    }
    AddPreviews(static_cast<int>(state.range(0)));
    AddBars(static_cast<int>(state.range(1)));
    const auto& s = bench::MeasureDrawnFrames(state, h);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["cameras"] = s.cameras;
}
BENCHMARK(BM_TargetsAndWorldCanvases)
    ->ArgNames({"previews", "bars"})
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({0, 50})
    ->Args({4, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
