/*
 * Checks how audio clips are made, both from sound files found through the resource root and from
 * samples in memory. The fixture points the root at a fresh temporary folder, the tests write real
 * or damaged files there, and loading by extensionless path must give a usable clip or a null
 * result with a logged error. The root is global state, so it is put back after each test.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

using namespace testing_audio;

class AudioClipLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleLevel(LogLevel::Error, false);
        // The old root must be read before SetRoot replaces it, since TearDown restores it from
        // here.
        saved_ = Resources::Root();
        root_ = FreshDir("clips");
        Resources::SetRoot(root_);
    }
    void TearDown() override { Resources::SetRoot(saved_); }
    std::filesystem::path root_, saved_;
};

TEST_F(AudioClipLoad, WavAndOggByResourcePath) {
    struct Case {
        const char* path;
        const char* ext;
        int format, rate, channels;
    };
    const Case cases[] = {
        {"Sound/UI/click", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1},
        {"Sound/Music/loop", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
        {"Sound/Effect/float", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1},
    };
    for (const Case& c : cases) {
        // The file is written before the first Load of its path, with the extension added only
        // here; the loader has to find .wav or .ogg by itself.
        ASSERT_TRUE(WriteSound(root_ / (std::string(c.path) + c.ext), c.format, c.rate, c.channels,
                               Tone(0.5, c.rate, 440, 0.5, c.channels)))
            << c.path;
        auto clip = Resources::Load<AudioClip>(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->name(), c.path);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_NEAR(clip->length(), 0.5, 0.01) << c.path;
        // A second Load must return the same clip object, not an equal copy.
        EXPECT_EQ(Resources::Load<AudioClip>(c.path), clip) << "cached";
    }
}

TEST_F(AudioClipLoad, MoreThanTwoChannelsFoldToMono) {
    std::vector<int16_t> quad;
    for (int i = 0; i < 100; ++i)
        quad.insert(quad.end(), {100, 200, 300, 400});
    ASSERT_TRUE(
        WriteSound(root_ / "Sound/quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 4, quad));
    auto clip = Resources::Load<AudioClip>("Sound/quad");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), 100);
    // Folding averages the channels of a frame: (100 + 200 + 300 + 400) / 4 = 250. Every frame is
    // alike, so index 7 stands for any of them, and the 400 samples become 100 frames.
    EXPECT_EQ(clip->data()[7], 250);
}

TEST_F(AudioClipLoad, MissingOrBrokenClipsAreLoggedWithTheirPath) {
    std::filesystem::create_directories(root_ / "Sound");
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // Load. The next stream writes nothing and leaves a file of zero bytes.
    std::ofstream(root_ / "Sound/broken.wav") << "RIFF not really a wave file";
    std::ofstream(root_ / "Sound/empty.wav");
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"Sound/absent", "Sound/absent"},
        {"Sound/broken", "broken.wav"},
        {"Sound/empty", "empty.wav"},
        {"../escape", "../escape"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an error logged for an earlier path from satisfying
        // this one.
        LogCapture log;
        EXPECT_FALSE(Resources::Load<AudioClip>(c.path)) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.path;
    }
}

TEST(AudioClip, FromSamplesRejectsBadFormats) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    LogCapture log;
    // The four rejected inputs are no samples, a rate of 0, three channels, and three samples that
    // do not divide into stereo frames. Each logs exactly one error. Unlike a loaded file, samples
    // with more than two channels are refused here, not folded.
    EXPECT_FALSE(AudioClip::FromSamples("a", 22050, 1, {}));
    EXPECT_FALSE(AudioClip::FromSamples("b", 0, 1, {1, 2}));
    EXPECT_FALSE(AudioClip::FromSamples("c", 22050, 3, {1, 2, 3}));
    EXPECT_FALSE(AudioClip::FromSamples("d", 22050, 2, {1, 2, 3}));
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    auto ok = AudioClip::FromSamples("e", 22050, 2, {1, 2, 3, 4});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->frames(), 2);
    // Serials tell clips apart, so two separately made clips must not share one.
    EXPECT_NE(ok->serial(), AudioClip::FromSamples("f", 22050, 1, {1})->serial());
}

}  // namespace
}  // namespace engine
