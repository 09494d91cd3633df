/*
 * Checks the shared audio system directly, without scenes or components. Tests create voices,
 * advance them with fixed-size updates, and then either query their state or record the mix to a
 * wave file and measure peaks in time windows. The system is a single instance, so the fixture
 * closes the output and resets the volume and listener pose after each test.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

using namespace testing_audio;

constexpr double kFrame = 1.0 / 60;

class AudioSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetConsoleLevel(LogLevel::Error, false); }
    void TearDown() override {
        AudioSystem::Instance().Close();
        AudioSystem::Instance().SetVolume(1);
        AudioSystem::Instance().SetListenerPose(glm::vec3(0), glm::quat(1, 0, 0, 0));
    }
    static void RunFor(double seconds) {
        // Rounding matters because a quotient such as 0.3 / kFrame may land just below a whole
        // number, and truncating would lose a frame.
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i)
            AudioSystem::Instance().Update(kFrame);
    }
    // Opens a wave-file output, runs `script` and returns what was heard.
    static Sound Record(const std::string& name, const std::function<void()>& script) {
        const auto file = FreshDir("system") / (name + ".wav");
        // A fatal assertion cannot be used in a function that returns a value, so a failed open is
        // only recorded and the script still runs.
        EXPECT_TRUE(AudioSystem::Instance().Open(AudioOutput::WaveFile, file));
        script();
        AudioSystem::Instance().Close();
        return ReadSound(file);
    }
};

TEST_F(AudioSystemTest, VoicesPlayOnTheEngineClockOnTheNullDevice) {
    auto& audio = AudioSystem::Instance();
    ASSERT_TRUE(audio.Open(AudioOutput::System));
    EXPECT_EQ(audio.output(), AudioOutput::System);
    EXPECT_FALSE(audio.deviceName().empty());

    auto shot = audio.CreateVoice();
    shot->SetClip(ToneClip(0.5));
    shot->Play();
    auto music = audio.CreateVoice();
    music->SetClip(ToneClip(0.5));
    music->loop = true;
    music->PlayDelayed(0.25);
    EXPECT_EQ(audio.voiceCount(), 2);
    // The music voice is still in its 0.25 second delay but already counts as playing.
    EXPECT_EQ(audio.playingVoiceCount(), 2);

    RunFor(0.4);
    EXPECT_TRUE(shot->IsPlaying());
    EXPECT_NEAR(shot->time(), 0.4, 1e-6);
    EXPECT_EQ(music->state(), AudioVoice::State::Playing);
    // This brings the total to 0.6 seconds, past the end of the 0.5 second shot, while the looping
    // music goes on.
    RunFor(0.2);
    EXPECT_FALSE(shot->IsPlaying());
    EXPECT_EQ(audio.playingVoiceCount(), 1);

    // Outputs come and go; the voices keep their clocks.
    audio.Close();
    EXPECT_EQ(audio.output(), AudioOutput::None);
    // Updates continue with no output open, and the voices must advance all the same.
    RunFor(0.5);
    ASSERT_TRUE(audio.Open(AudioOutput::System));
    RunFor(0.1);
    EXPECT_TRUE(music->IsPlaying());

    // The caller's pointer is what keeps a voice alive. Once it is dropped, the count after the
    // next update includes only the shot.
    music.reset();
    RunFor(kFrame);
    EXPECT_EQ(audio.voiceCount(), 1);
}

TEST_F(AudioSystemTest, AWaveFileHearsTheSequenceAsTimed) {
    auto& audio = AudioSystem::Instance();
    // The voices are held outside the script because they would otherwise die when it returns,
    // before Record closes the file.
    std::shared_ptr<AudioVoice> first, second;
    const Sound heard = Record("sequence", [&] {
        first = audio.CreateVoice();
        first->SetClip(ToneClip(0.3, 0.9));
        first->Play();
        second = audio.CreateVoice();
        second->SetClip(ToneClip(0.3, 0.9));
        second->PlayDelayed(0.6);
        RunFor(1.2);
    });
    ASSERT_EQ(heard.channels, 2);
    // Samples are interleaved in stereo, so half their number is the frame count, which must match
    // 1.2 seconds of updates to within 2 frames.
    EXPECT_NEAR(double(heard.samples.size()) / 2, 1.2 * AudioSystem::kWaveFileRate, 2);
    // The first tone covers 0 to 0.3 and the second 0.6 to 0.9. The windows stop short of these
    // edges so that starts and ends do not disturb the peaks.
    EXPECT_GT(PeakBetween(heard, 0.02, 0.28), 0.2) << "first sound";
    EXPECT_LT(PeakBetween(heard, 0.33, 0.58), 0.01) << "gap before the delayed start";
    EXPECT_GT(PeakBetween(heard, 0.64, 0.88), 0.2) << "delayed sound";
    EXPECT_LT(PeakBetween(heard, 0.93, 1.2), 0.01) << "silence after";
    EXPECT_LT(PeakBetween(heard, 0, 1.2), 0.99) << "clipped";
}

TEST_F(AudioSystemTest, MuteVolumeAndListenerVolumeShapeWhatIsHeard) {
    auto& audio = AudioSystem::Instance();
    std::shared_ptr<AudioVoice> v;
    const Sound heard = Record("levels", [&] {
        v = audio.CreateVoice();
        v->SetClip(ToneClip(0.5, 0.8));
        // The script runs for 1.2 seconds, so the 0.5 second tone has to loop to be there in every
        // section.
        v->loop = true;
        v->Play();
        RunFor(0.3);
        v->mute = true;
        RunFor(0.3);
        EXPECT_TRUE(v->IsPlaying()) << "muted voices keep playing";
        v->mute = false;
        audio.SetVolume(0);
        RunFor(0.3);
        audio.SetVolume(1);
        v->volume = 0.25f;
        RunFor(0.3);
    });
    // Each section lasts 0.3 seconds and is measured from 0.05 after its change. The last one is
    // compared with this peak as a ratio, so the test does not depend on the absolute output
    // level.
    const double full = PeakBetween(heard, 0.05, 0.3);
    EXPECT_GT(full, 0.2);
    EXPECT_LT(PeakBetween(heard, 0.35, 0.6), 0.005) << "muted";
    EXPECT_LT(PeakBetween(heard, 0.65, 0.9), 0.005) << "listener volume 0";
    EXPECT_NEAR(PeakBetween(heard, 0.95, 1.2) / full, 0.25, 0.03) << "volume 0.25";
}

TEST_F(AudioSystemTest, PositionedVoicesFallOffAndPanAroundTheListener) {
    auto& audio = AudioSystem::Instance();
    std::shared_ptr<AudioVoice> v;
    const Sound heard = Record("space", [&] {
        v = audio.CreateVoice();
        v->SetClip(ToneClip(1.0, 0.8));
        v->loop = true;
        v->spatialBlend = 1;
        // At distance 5 the voice is at its minimum distance and has gain 1; at 20 the gain is 5 /
        // 20 = 0.25.
        v->minDistance = 5;
        v->position = {0, 0, 5};  // ahead, at full volume
        v->Play();
        RunFor(0.3);
        EXPECT_FLOAT_EQ(v->heardGain(), 1.0f);
        v->position = {0, 0, 20};  // ahead, a quarter
        RunFor(0.3);
        EXPECT_FLOAT_EQ(v->heardGain(), 0.25f);
        v->position = {20, 0, 0};  // to the right
        RunFor(0.3);
        // The listener turns to face it.
        audio.SetListenerPose(glm::vec3(0),
                              glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        RunFor(0.3);
    });
    constexpr int kLeft = 0, kRight = 1;
    const double nearL = PeakBetween(heard, 0.05, 0.3, kLeft);
    const double farL = PeakBetween(heard, 0.35, 0.6, kLeft);
    // Both positions are straight ahead, so the left channel alone shows the effect of distance.
    EXPECT_NEAR(farL / nearL, 0.25, 0.03);
    // With the sound at +x and the listener facing +z, the right channel must be over twice as
    // loud. Once the listener has turned, the sound is ahead again and the channels match within 5
    // percent.
    EXPECT_GT(PeakBetween(heard, 0.65, 0.9, kRight), 2 * PeakBetween(heard, 0.65, 0.9, kLeft));
    EXPECT_NEAR(PeakBetween(heard, 0.95, 1.2, kRight) / PeakBetween(heard, 0.95, 1.2, kLeft), 1,
                0.05);
}

TEST_F(AudioSystemTest, AnUnwritableWaveFileFallsBackToNoOutput) {
    LogCapture log;
    EXPECT_FALSE(AudioSystem::Instance().Open(AudioOutput::WaveFile, "/nonexistent/dir/x.wav"));
    EXPECT_EQ(AudioSystem::Instance().output(), AudioOutput::None);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/dir/x.wav"));
    auto v = AudioSystem::Instance().CreateVoice();
    v->SetClip(ToneClip(0.5));
    v->Play();
    RunFor(0.2);
    // The failed open leaves no output, yet 12 updates of 1/60 second still move the voice to 0.2.
    EXPECT_NEAR(v->time(), 0.2, 1e-6);
}

}  // namespace
}  // namespace engine
