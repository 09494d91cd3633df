// Stepping animators: state machines, curve sampling and pose writes per frame.
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/testing/harness.h"

namespace {

// A looping clip with `curves` curves over the rig's children (position, rotation,
// scale in turn), two events, and a second state a trigger blends into.
std::shared_ptr<engine::AnimatorController> BenchController(int curves) {
    engine::Json list = engine::Json::array();
    // The property goes by i % 3: with 10 curves, bones 0, 3, 6 and 9 move, 1, 4 and 7 turn, and
    // 2, 5 and 8 scale.
    static const char* props[] = {"localPosition.y", "localEulerAngles.x", "localScale.z"};
    for (int i = 0; i < curves; ++i)
        list.push_back({{"path", "bone" + std::to_string(i)},
                        {"property", props[i % 3]},
                        {"interp", "smooth"},
                        {"keys", {{0, 0}, {0.25, 1}, {0.5, 0.5}, {1, 0}}}});
    // Both clips use the same curve list, so during the blend from Idle to Shoot they drive the
    // same bones. Shoot goes back to Idle by exit time, without a condition.
    engine::Json j = {
        {"parameters", {{{"name", "t_shot"}, {"type", "trigger"}}}},
        {"clips",
         {{{"name", "idle"},
           {"length", 1},
           {"loop", true},
           {"curves", list},
           {"events",
            {{{"time", 0.3}, {"function", "Tick"}}, {{"time", 0.8}, {"function", "Tick"}}}}},
          {{"name", "shoot"}, {"length", 0.5}, {"loop", true}, {"curves", list}}}},
        {"states",
         {{{"name", "Idle"},
           {"clip", "idle"},
           {"transitions",
            {{{"to", "Shoot"},
              {"conditions", {{{"parameter", "t_shot"}, {"mode", "if"}}}},
              {"duration", 0.2}}}}},
          {{"name", "Shoot"},
           {"clip", "shoot"},
           {"transitions", {{{"to", "Idle"}, {"hasExitTime", true}}}}}}}};
    return engine::AnimatorController::FromJson(j, "bench.json", "bench");
}

void Build(int animators, int curves) {
    // One controller is parsed and then shared by every rig.
    auto controller = BenchController(curves);
    for (int a = 0; a < animators; ++a) {
        // The child names must equal the curve paths in BenchController ("bone0", "bone1" and so
        // on), which name the object each curve drives.
        auto* root = engine::GameObject::Create("rig" + std::to_string(a));
        for (int i = 0; i < curves; ++i)
            engine::GameObject::Create("bone" + std::to_string(i), root->transform());
        root->AddComponent<engine::Animator>()->SetController(controller);
    }
}

void BM_AnimatorsStep(benchmark::State& state) {
    engine::testing::Harness h;
    h.NewScene();
    const int animators = static_cast<int>(state.range(0));
    const int curves = static_cast<int>(state.range(1));
    Build(animators, curves);
    h.StepFrames(2);
    auto* system = engine::AnimatorSystem::Current();
    int frame = 0;
    for (auto _ : state) {
        // Every 30 frames each animator fires its trigger: transitions and blends too.
        if (++frame % 30 == 0) {
            // Finding the animators and setting triggers is not animation stepping, so the clock
            // stops for it. The blends it starts are paid for in the timed calls that follow.
            state.PauseTiming();
            for (auto* a : engine::FindObjectsOfType<engine::Animator>())
                a->SetTrigger("t_shot");
            state.ResumeTiming();
        }
        // Calling the system directly keeps the rest of the engine's frame out of the figure.
        system->OnAfterUpdate();
    }
    state.counters["animators"] = animators;
    // With Args({100, 10}) each iteration counts as 1,000 curves. The count is nominal: frames
    // that blend two states add nothing to it.
    state.counters["curves_per_s"] = benchmark::Counter(
        static_cast<double>(animators) * curves * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimatorsStep)->Args({100, 10})->Args({500, 10})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
