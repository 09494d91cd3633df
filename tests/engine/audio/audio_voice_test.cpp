/*
 * Drives a voice by hand through Advance and checks the state and playback time it reports. The
 * Step helper cuts a span into small increments, so every expectation rests on simulated seconds
 * and not on real ones. The cases cover the normal clock, delayed starts, pausing, a missing clip,
 * clip changes and seeking.
 */
#include "engine/audio/audio_voice.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

using testing_audio::ToneClip;
using State = AudioVoice::State;

// The 1e-9 margin absorbs rounding: ten additions of 0.1 give slightly less than 1.0, and without
// it a 1 s span would take an eleventh step.
void Step(AudioVoice& v, double seconds, double step = 0.1) {
    for (double t = 0; t < seconds - 1e-9; t += step)
        v.Advance(step);
}

TEST(AudioVoice, ClockFollowsTheAdvancedTime) {
    struct Case {
        const char* name;
        bool loop;
        double delay, advance;
        State state;
        double time;
    };
    // A 1 s clip advanced in 0.1 s steps.
    const Case cases[] = {
        {"playing", false, 0, 0.5, State::Playing, 0.5},
        {"ends and rewinds", false, 0, 1.0, State::Stopped, 0},
        {"loops", true, 0, 1.3, State::Playing, 0.3},
        {"waits for its delay", false, 0.5, 0.4, State::Delayed, 0},
        {"starts when the delay ran out", false, 0.5, 0.5, State::Playing, 0},
        {"then plays", false, 0.5, 0.8, State::Playing, 0.3},
    };
    // Thirteen steps on a looping 1 s clip wrap round to 0.3. With a 0.5 s delay, 0.8 s of
    // stepping leaves 0.3 s of actual playback.
    for (const Case& c : cases) {
        AudioVoice v;
        v.SetClip(ToneClip(1.0));
        v.loop = c.loop;
        v.PlayDelayed(c.delay);
        Step(v, c.advance);
        EXPECT_EQ(v.state(), c.state) << c.name;
        EXPECT_NEAR(v.time(), c.time, 1e-6) << c.name;
        EXPECT_EQ(v.IsPlaying(), c.state == State::Playing || c.state == State::Delayed) << c.name;
    }
}

TEST(AudioVoice, PauseHoldsThePositionAndPlayRestarts) {
    AudioVoice v;
    v.SetClip(ToneClip(1.0));
    v.Play();
    Step(v, 0.3);
    v.Pause();
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_TRUE(v.IsPaused());
    Step(v, 2.0);
    EXPECT_NEAR(v.time(), 0.3, 1e-6);
    v.UnPause();
    Step(v, 0.2);
    EXPECT_NEAR(v.time(), 0.5, 1e-6);
    // Play on a voice that is already playing starts again from zero; it does not resume.
    v.Play();
    EXPECT_EQ(v.time(), 0);
    // Paused while waiting: the delay resumes where it was.
    v.PlayDelayed(0.5);
    // Uses 0.2 s of the 0.5 s delay. The second spent paused must not count, so 0.3 s more ends
    // the wait.
    Step(v, 0.2);
    v.Pause();
    Step(v, 1.0);
    v.UnPause();
    EXPECT_EQ(v.state(), State::Delayed);
    Step(v, 0.3);
    EXPECT_EQ(v.state(), State::Playing);
}

TEST(AudioVoice, WithoutAClipNothingPlays) {
    AudioVoice v;
    v.Play();
    EXPECT_FALSE(v.IsPlaying());
    v.PlayDelayed(1);
    EXPECT_FALSE(v.IsPlaying());
    v.SetTime(3);
    EXPECT_EQ(v.time(), 0);

    v.SetClip(ToneClip(1.0));
    v.Play();
    v.SetClip(nullptr);
    EXPECT_FALSE(v.IsPlaying());
}

TEST(AudioVoice, ChangingTheClipStopsAndSeekingClamps) {
    AudioVoice v;
    v.SetClip(ToneClip(1.0));
    v.Play();
    v.SetClip(ToneClip(2.0));
    EXPECT_EQ(v.state(), State::Stopped);
    v.Play();
    v.SetTime(1.5);
    EXPECT_NEAR(v.time(), 1.5, 1e-9);
    v.SetTime(9);
    // A seek past the end lands just short of the 2 s length, so the position stays inside the
    // clip.
    EXPECT_LT(v.time(), 2.0);
    EXPECT_GT(v.time(), 1.99);
    v.SetTime(-1);
    EXPECT_EQ(v.time(), 0);
    // Nonsense steps do not move the clock.
    v.Advance(-1);
    // NaN fails every ordered comparison, so a plain check for negative steps would let it
    // through.
    v.Advance(std::nan(""));
    EXPECT_EQ(v.time(), 0);
}

}  // namespace
}  // namespace engine
