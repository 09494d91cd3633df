// A short stretch of the game's sound rendered through the wave-file output: music, clicks,
// a shot and a positioned explosion, as a person would hear them.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/platform/sample_sound_2d.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"

namespace game {
namespace {

// Samples are interleaved, left and right in turn. A rate of 0 means that the file could not be
// opened.
struct Heard {
    int rate = 0;
    std::vector<int16_t> stereo;
    // Peak 0..1 over both channels between two times in seconds.
    double Peak(double from, double to) const {
        int peak = 0;
        // Times are cut to whole frames before doubling, so the scan starts on a left sample. At a
        // rate of 1000, 0.5 to 1.0 s covers indices 1000 to 1999. A window past the end yields 0.
        for (size_t i = size_t(from * rate) * 2; i < stereo.size() && i < size_t(to * rate) * 2;
             ++i)
            peak = std::max(peak, std::abs(int(stereo[i])));
        return peak / 32768.0;
    }
};

Heard Read(const std::filesystem::path& file) {
    Heard h;
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sf) return h;
    h.rate = info.samplerate;
    h.stereo.resize(size_t(info.frames) * info.channels);
    sf_readf_short(sf, h.stereo.data(), info.frames);
    sf_close(sf);
    return h;
}

TEST(SoundRender, ASequenceIsHeardNeitherSilentNorClipped) {
    const auto file = std::filesystem::temp_directory_path() / "railshot_sound_render.wav";
    auto& audio = engine::AudioSystem::Instance();
    // Opened before the harness is made and closed after it is gone; the file is read only once
    // the output is closed.
    ASSERT_TRUE(audio.Open(engine::AudioOutput::WaveFile, file));
    {
        engine::Preferences::Close();
        engine::testing::Harness h;
        engine::Preferences::Close();
        h.NewScene();
        auto* platform = engine::GameObject::Create("__orloapplication__");
        platform->AddComponent<Sound2D>();
        platform->AddComponent<Sound3D>();
        Sound2DKey2AudioProxy::Install();

        SampleSound2D::PlayBackground("bgm_style0", 0.5f);
        SampleSound2D::PlayEffect("clickbutton");
        h.StepSeconds(0.5f);
        SampleSound2D::PlayEffect("shot_m4a1");
        // The 0.15 s delay sets the second shot apart from the first, while both fall in the same
        // window.
        SampleSound2D::PlayEffect("shot_m4a1", false, 0.15f, 1);
        h.StepSeconds(0.5f);
        SampleSound2D::Play3DEffect({4, 0, 8}, "explosion", 5);
        SampleSound2D::PlayEffect("gold_get");
        h.StepSeconds(1.5f);
        SampleSound2D::StopBackground();
        SampleSound2D::StopAllEffect();
        // Positioned effects are stopped through Sound3D, separately from the 2D ones.
        Sound3D::StopAllEffect();
        h.StepSeconds(0.5f);
        engine::Preferences::Close();
    }
    audio.Close();
    const Heard heard = Read(file);
    std::filesystem::remove(file);
    ASSERT_EQ(heard.rate, engine::AudioSystem::kWaveFileRate);
    // The steps add up to 0.5 + 0.5 + 1.5 + 0.5 = 3.0 s. Halving the sample count gives frames, as
    // there are two channels.
    EXPECT_NEAR(double(heard.stereo.size()) / 2 / heard.rate, 3.0, 0.05);
    struct Window {
        const char* what;
        double from, to;
    };
    for (const Window& w : {Window{"click over the music fading in", 0.0, 0.5},
                            Window{"shots", 0.5, 1.0}, Window{"explosion and coins", 1.0, 2.5}})
        EXPECT_GT(heard.Peak(w.from, w.to), 0.05) << w.what;
    // Everything is stopped at 2.5 s; the extra 0.05 s gives the output time to fall silent.
    EXPECT_LT(heard.Peak(2.55, 3.0), 0.001) << "silence after everything stopped";
    const double peak = heard.Peak(0, 3);
    EXPECT_LT(peak, 0.999) << "clipped";
    int full = 0;
    // Counts samples at either end of the 16-bit range, where clipping would pile them up.
    for (int16_t s : heard.stereo)
        full += s >= 32767 || s <= -32767;
    EXPECT_EQ(full, 0);
}

}  // namespace
}  // namespace game
