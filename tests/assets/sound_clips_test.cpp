// The shipped sounds: every key of the sound table has a clip, and each clip is a short,
// normalised mono effect or a seamless music loop.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/config/sound_template.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::Resources;

double Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    return peak / 32768.0;
}

TEST(SoundClips, EveryKeyHasAShortNormalisedClipOrASeamlessLoop) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const auto rows = SoundTemplate::Lis();
    ASSERT_GE(rows.size(), 40u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row->key + " -> " + row->ClipPath);
        auto file = Resources::Resolve(row->ClipPath, {".wav", ".ogg"});
        ASSERT_TRUE(file);
        SF_INFO info{};
        SNDFILE* sf = sf_open(file->string().c_str(), SFM_READ, &info);
        ASSERT_TRUE(sf);
        sf_close(sf);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 22050);

        auto clip = Resources::Load<AudioClip>(row->ClipPath);
        ASSERT_TRUE(clip);
        const auto& s = clip->data();
        // Normalised to -1 dBFS: loud enough, never clipped.
        EXPECT_NEAR(Peak(s), 0.891, 0.01);
        if (row->IsLoop) {
            EXPECT_GE(clip->length(), 8.0);
            EXPECT_LE(clip->length(), 20.0);
            // The wrap is no bigger a step than the music's own.
            int biggest = 0;
            for (size_t i = 1; i < s.size(); ++i)
                biggest = std::max(biggest, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), biggest);
        } else {
            EXPECT_LE(clip->length(), 3.0);
            // Faded in and out: no click at either end.
            EXPECT_LE(std::abs(s.front()), 32);
            EXPECT_LE(std::abs(s.back()), 32);
        }
    }
}

}  // namespace
}  // namespace game
