// Preference store costs: one Set, one Set + Save (the flush after a reward), 10,000 reads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/preference_store.h"

namespace {

struct BenchFolder {
    std::string path;
    BenchFolder() {
        // mkdtemp overwrites the six X characters in place, so the template has to be a mutable
        // string, and after success it holds the real folder name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "railshot-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "/tmp";
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A store shaped like a played save: a few hundred keys.
void Fill(engine::PreferenceStore& s) {
    // Keys run from w0 to w299, so the w150 that BM_TenThousandReads asks for is present, holding
    // 150.
    for (int i = 0; i < 300; ++i)
        s.SetInt("Count-Weapon-w" + std::to_string(i), i);
    s.SetString("GA_Gold_0", "50,0,0,0,0,0,0,0,0,0,0,0");
}

void BM_Set(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    // Declared before the store so that it is destroyed after it: the store is gone before its
    // folder is removed.
    BenchFolder folder;
    engine::PreferenceStore s(folder.path + "/prefs.db");
    Fill(s);
    // Counts up so that each timed Set carries a value different from the one before.
    int32_t gold = 0;
    for (auto _ : state)
        s.SetInt("Currency_Gold", ++gold);
}
BENCHMARK(BM_Set);

void BM_SetAndSave(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    BenchFolder folder;
    engine::PreferenceStore s(folder.path + "/prefs.db");
    Fill(s);
    // Saves the seeded keys before timing, so the first timed Save is not charged for them.
    s.Save();
    int32_t gold = 0;
    for (auto _ : state) {
        s.SetInt("Currency_Gold", ++gold);
        benchmark::DoNotOptimize(s.Save());
    }
}
BENCHMARK(BM_SetAndSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_TenThousandReads(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    BenchFolder folder;
    engine::PreferenceStore s(folder.path + "/prefs.db");
    Fill(s);
    for (auto _ : state) {
        int64_t sum = 0;
        // Odd i reads a stored key and even i an absent one: 5,000 hits and 5,000 misses per
        // iteration.
        for (int i = 0; i < 10000; ++i)
            sum += s.GetInt(i % 2 ? "Count-Weapon-w150" : "missing");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TenThousandReads)->Unit(benchmark::kMicrosecond);

void BM_OpenPlayedStore(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    BenchFolder folder;
    const std::string path = folder.path + "/prefs.db";
    {
        // The inner block destroys this store before the loop opens the same path again.
        engine::PreferenceStore s(path);
        Fill(s);
    }
    for (auto _ : state) {
        // Built and destroyed within the iteration, so the time covers closing as well as opening
        // and counting.
        engine::PreferenceStore s(path);
        benchmark::DoNotOptimize(s.Count());
    }
}
BENCHMARK(BM_OpenPlayedStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
