/*
 * Runs the state and clock of one voice, with no device calls. Starts, stops and seeks set the
 * time and bump startSerial_, which AudioSystem compares to know when to restart its source;
 * Advance moves the clock and begins, loops or ends the sound.
 */
#include "engine/audio/audio_voice.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Frame steps add up with rounding; a microsecond is far below one sample.
constexpr double kEpsilon = 1e-6;
}  // namespace

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioVoice::Play() {
    if (!clip_) {
        Stop();
        return;
    }
    state_ = State::Playing;
    time_ = 0;
    delay_ = 0;
    ++startSerial_;
}

void AudioVoice::PlayDelayed(double seconds) {
    if (!(seconds > 0)) {
        Play();
        return;
    }
    if (!clip_) {
        Stop();
        return;
    }
    state_ = State::Delayed;
    time_ = 0;
    delay_ = seconds;
    ++startSerial_;
}

void AudioVoice::Stop() {
    if (state_ != State::Stopped) ++startSerial_;
    state_ = State::Stopped;
    time_ = 0;
    delay_ = 0;
}

void AudioVoice::Pause() {
    if (!IsPlaying()) return;
    pausedFrom_ = state_;
    state_ = State::Paused;
}

// Resumes whatever was interrupted: a voice paused with 0.3 s of delay left still waits 0.3 s.
void AudioVoice::UnPause() {
    if (state_ == State::Paused) state_ = pausedFrom_;
}

void AudioVoice::SetTime(double seconds) {
    const double length = clip_ ? clip_->length() : 0;
    if (!(seconds > 0) || length <= 0) seconds = 0;
    // nextafter gives the largest double below the length, so a seek past the end lands just
    // inside the clip.
    time_ = std::min(seconds, std::nextafter(length, 0.0));
    if (time_ < 0) time_ = 0;
    ++startSerial_;
}

void AudioVoice::Advance(double seconds) {
    if (!(seconds > 0)) return;
    if (!clip_ || clip_->length() <= 0) {
        if (state_ != State::Stopped) Stop();
        return;
    }
    if (state_ == State::Delayed) {
        delay_ -= seconds;
        if (delay_ > kEpsilon) return;
        // Starts at the end of the frame in which its delay ran out.
        state_ = State::Playing;
        time_ = 0;
        delay_ = 0;
        ++startSerial_;
        return;
    }
    if (state_ != State::Playing) return;
    const double length = clip_->length();
    time_ += seconds;
    if (time_ < length - kEpsilon) return;
    // A 2 s clip reaching 2.005 s wraps to 0.005 s; one less than kEpsilon short of the end goes
    // to 0. startSerial_ stays the same, as the looping source wraps by itself.
    if (loop)
        time_ = time_ >= length ? std::fmod(time_, length) : 0;
    else
        Stop();
}

}  // namespace engine
