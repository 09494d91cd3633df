// Instantiating prefabs and running per-frame hooks: the engine's object-model costs.
#include <benchmark/benchmark.h>

#include "engine/core/prefab.h"
#include "engine/testing/harness.h"

namespace {

// A cheap component whose Update() does one multiply and add, so that a frame full of them mostly
// measures the cost of reaching the hook.
struct Spinner : engine::Behaviour {
    RAILSHOT_COMPONENT(Spinner, engine::Behaviour)
  public:
    float angle = 0.0f;
    float speed = 90.0f;
    // The step is a constant, not the frame's real time: at the default speed angle grows by 1.44
    // per call.
    void Update() override { angle += speed * 0.016f; }
    // These names are the keys used in prefab data; TenObjectPrefab() sets "speed" to 10 on the
    // root's second Spinner, and the others keep 90.
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("angle", angle)("speed", speed);
    }
};
RAILSHOT_REGISTER_COMPONENT(Spinner)

// A prefab of 10 objects with 3 components each (transform + 2 behaviours).
engine::Json TenObjectPrefab() {
    engine::Json node = {
        {"name", "Root"},
        {"components", {{{"type", "Spinner"}}, {{"type", "Spinner"}, {"speed", 10}}}}};
    engine::Json children = engine::Json::array();
    for (int i = 0; i < 9; ++i)
        children.push_back({{"name", "Part" + std::to_string(i)},
                            {"position", {i, 0, 0}},
                            {"components", {{{"type", "Spinner"}}, {{"type", "Spinner"}}}}});
    node["children"] = children;
    return node;
}

void BM_Instantiate1000FromPrefab(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    auto prefab = engine::Prefab::FromJson(TenObjectPrefab(), "bench", "bench");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            engine::Instantiate(*prefab);
        // Clearing the scene is not timed. Without it objects would pile up, and later iterations
        // would run in a fuller world than the first.
        state.PauseTiming();
        h.world().UnloadSceneNow(h.world().activeScene());
        h.NewScene();
        state.ResumeTiming();
    }
    // 1,000 instances of 10 objects each make 10,000 per iteration.
    state.counters["objects_per_s"] = benchmark::Counter(
        10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Instantiate1000FromPrefab)->Unit(benchmark::kMillisecond);

void BM_Frame5000Behaviours(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    // Each Spinner has an object of its own, so the frame covers 5,000 objects as well as 5,000
    // hooks.
    for (int i = 0; i < 5000; ++i)
        engine::GameObject::Create("s")->AddComponent<Spinner>();
    h.StepFrames(2);
    for (auto _ : state)
        h.engine().Step();
}
BENCHMARK(BM_Frame5000Behaviours)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
