// The whole game, played by the bot headless from a fresh start: cold start to the first
// frame of the home screen, then three chapters. Figures: virtual seconds of play per wall
// second; the engine-side cost of a frame in play (no pixels drawn headless) as mean, p50
// and p99; heap allocations per frame in play (counted by a hook on the allocator); peak
// resident memory after the chapters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "bench/frame_stats.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/physics/physics_allocator.h"
#include "engine/store/preferences.h"
#include "engine/testing/counting_new.h"
#include "engine/testing/harness.h"
#include "src/app/game_scene.h"
#include "src/app/home_panel.h"
#include "src/bot/chapter_watch.h"
#include "src/bot/player_bot.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_WholeGame(benchmark::State& state) {
    for (auto _ : state) {
        engine::Preferences::Close();
        const Clock::time_point boot = Clock::now();
        engine::testing::Harness h;
        h.LoadScene("Start");
        const bool home = h.StepUntil(
            [] {
                const game::GameScene* s = game::GameScene::Instance();
                return s && s->sHomePanel && s->state() == game::GameScene::LoopState::Home;
            },
            30.0f);
        const double coldStartMs = Ms(Clock::now() - boot);
        if (!home) {
            state.SkipWithError("the home screen never came");
            return;
        }

        game::PlayerBot bot(*game::BotSkill::Named("sharp"), 1);
        game::ChapterWatch watch;
        bench::FrameStats frames(60 * 900);
        int chapters = 0;
        const float virtualStart = engine::Time::unscaledTime();
        const Clock::time_point playStart = Clock::now();
        while (chapters < 3 && engine::Time::unscaledTime() - virtualStart < 900.0f) {
            bot.Tick();
            const bool playing =
                game::GameScene::Instance() &&
                game::GameScene::Instance()->state() == game::GameScene::LoopState::Playing;
            const long before = engine::testing::AllocationCount().load();
            const long physicsBefore =
                engine::physics_detail::PhysicsAllocator::SystemAllocations();
            const Clock::time_point t = Clock::now();
            h.engine().Step();
            const Clock::duration spent = Clock::now() - t;
            if (playing)
                frames.Add(
                    Ms(spent) * 1000.0, engine::testing::AllocationCount().load() - before,
                    engine::physics_detail::PhysicsAllocator::SystemAllocations() - physicsBefore);
            watch.Poll();
            if (watch.TakeFinished()) ++chapters;
        }
        const double wall = Ms(Clock::now() - playStart) / 1000.0;
        const double played = engine::Time::unscaledTime() - virtualStart;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);

        state.counters["chapters"] = chapters;
        state.counters["x_realtime"] = wall > 0 ? played / wall : 0;
        frames.Report(state);
        state.counters["cold_start_ms"] = coldStartMs;
        state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
    }
}
BENCHMARK(BM_WholeGame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
