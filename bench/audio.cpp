// Audio frame costs: one 1/60 s update with N looping voices, bookkeeping only (headless)
// and with the mix rendered (wave-file output, the OpenAL mixer's own cost included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace {

std::shared_ptr<engine::AudioClip> Tone() {
    // 22,050 samples at 22,050 Hz are exactly one second. A 440 Hz tone fits 440 whole cycles into
    // it, so the loop point has no jump.
    std::vector<int16_t> pcm(22050);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(8000 * std::sin(2 * 3.14159265 * 440 * double(i) / 22050));
    return engine::AudioClip::FromSamples("tone", 22050, 1, std::move(pcm));
}

void Run(benchmark::State& state, engine::AudioOutput output) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    auto& audio = engine::AudioSystem::Instance();
    const auto file = std::filesystem::temp_directory_path() / "railshot_bench_audio.wav";
    audio.Open(output, file);
    // All voices share this one clip, so memory does not grow with a tone per voice.
    const auto clip = Tone();
    std::vector<std::shared_ptr<engine::AudioVoice>> voices;
    for (int i = 0; i < state.range(0); ++i) {
        auto v = audio.CreateVoice();
        v->SetClip(clip);
        v->loop = true;
        v->spatialBlend = 1;
        // Spreads the voices over x from -3 to 3 and z from 2 to 6: voice 8 sits at (-2, 0, 5).
        // Positions repeat after 35 voices.
        v->position = {float(i % 7) - 3, 0, float(i % 5) + 2};
        v->Play();
        voices.push_back(v);
    }
    for (auto _ : state)
        audio.Update(1.0 / 60);
    // Closing comes before the delete, as the output may still hold the file. If no file was
    // written, remove just returns false.
    audio.Close();
    std::filesystem::remove(file);
}

void BM_UpdateHeadless(benchmark::State& state) {
    Run(state, engine::AudioOutput::None);
}
void BM_UpdateMixed(benchmark::State& state) {
    Run(state, engine::AudioOutput::WaveFile);
}

BENCHMARK(BM_UpdateHeadless)->Arg(8)->Arg(64);
BENCHMARK(BM_UpdateMixed)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
