// Player-data costs as the game sees them: a first start (grant, login day, skin drops),
// 10,000 typed reads, and one reward written and flushed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/store/preferences.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/config/config_manager.h"

namespace {

std::string MakeFolder() {
    // mkdtemp writes the unique name over the six X's in this buffer, so the pattern must be a
    // modifiable string; on success it then holds the new folder's path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "railshot-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : "/tmp";
}

// Points the next start at dir. State left from the previous run is dropped before the new
// configuration is set, so each caller does this before its first GameArchives::Inst().
void UseFolder(const std::string& dir) {
    engine::EngineStatics::ResetAll();  // a fresh run: archive state and the store closed
    engine::ApplicationConfig config;
    config.dataDir = dir;
    config.headless = true;
    engine::Application::Configure(config);
}

void BM_FirstStart(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    game::ConfigManager::Initialize();  // tables are read once per process, not per start
    for (auto _ : state) {
        // Making the folder and resetting the statics is preparation; only the
        // GameArchives::Inst() call below is timed, against an empty folder each time.
        state.PauseTiming();
        const std::string dir = MakeFolder();
        UseFolder(dir);
        state.ResumeTiming();
        game::GameArchives::Inst();
        state.PauseTiming();
        // The store is closed before its folder is deleted, so that nothing is still open in it.
        engine::Preferences::Close();
        std::error_code ec;
        // With an error_code a failed delete does not throw, so the benchmark carries on.
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_TenThousandTypedReads(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const std::string dir = MakeFolder();
    UseFolder(dir);
    game::GameArchives::Inst();
    for (auto _ : state) {
        int64_t sum = 0;
        // Four reads a round, so 2,500 rounds make the 10,000 reads of one iteration.
        for (int i = 0; i < 2500; ++i) {
            sum += game::GameArchives::ChapterIndex();
            sum += game::GoodsManager::GetCount(game::GoodsType::Weapon, "m1911");
            sum += game::PlayerPrefsManager::GetBool("IsUseRpg");
            sum += game::PlayerPrefsManager::GetString("Use-Weapon").size();
        }
        // Using the sum keeps the optimizer from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    engine::Preferences::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_TenThousandTypedReads)->Unit(benchmark::kMicrosecond);

void BM_RewardWrittenAndFlushed(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const std::string dir = MakeFolder();
    UseFolder(dir);
    game::GameArchives::Inst();
    for (auto _ : state) {
        // All iterations write to the same store, so the balance grows by 5 each time and no
        // iteration repeats the previous write.
        game::CurrencyManager::Add(game::CurrencyType::Gold, 5,
                                   "level");  // balance + task, flushed
    }
    engine::Preferences::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_RewardWrittenAndFlushed)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
