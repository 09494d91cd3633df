// Parsing the fourteen shipped configuration tables: rows per second for the parse alone,
// and the time from nothing read to every table parsed (reading the resources included).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/config/config_tables.h"

namespace {

template <class... T>
size_t ParseEvery() {
    // Dic() makes each table parse its text if it has not yet.
    return (T::Dic().size() + ...);
}

size_t ParseAllTables() {
    using namespace game;
    return ParseEvery<AwardTemplate, ExpTemplate, MapAirTemplate, MapAwardTemplate, MapTemplate,
                      MessageTemplate, PasswordTemplate, PendantTemplate, SignInTemplate,
                      SkinTemplate, SoundTemplate, StringTemplate, TaskTemplate, WeaponTemplate>();
}

template <class... T>
void SetTextsAgain() {
    // Handing a table its own text again makes its next lookup parse it anew.
    (T::SetSerializeCsv(T::sCSV()), ...);
}

void Prepare() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Resources::SetRoot(RAILSHOT_SOURCE_ASSETS);
    game::ConfigManager::Reset();
}

void BM_ParseAllTables(benchmark::State& state) {
    using namespace game;
    Prepare();
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SetTextsAgain<AwardTemplate, ExpTemplate, MapAirTemplate, MapAwardTemplate, MapTemplate,
                      MessageTemplate, PasswordTemplate, PendantTemplate, SignInTemplate,
                      SkinTemplate, SoundTemplate, StringTemplate, TaskTemplate, WeaponTemplate>();
        state.ResumeTiming();
        rows = ParseAllTables();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMicrosecond);

void BM_ColdStartToAllParsed(benchmark::State& state) {
    Prepare();
    size_t rows = 0;
    for (auto _ : state) {
        game::ConfigManager::Reset();  // reads all fourteen resources again
        rows = ParseAllTables();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ColdStartToAllParsed)->Unit(benchmark::kMicrosecond);

// The first lookup of one table after start-up: what a first screen waits for.
void BM_FirstWeaponLookup(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        game::WeaponTemplate::SetSerializeCsv(game::WeaponTemplate::sCSV());
        state.ResumeTiming();
        benchmark::DoNotOptimize(game::WeaponTemplate::Tem("m1911"));
    }
}
BENCHMARK(BM_FirstWeaponLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
