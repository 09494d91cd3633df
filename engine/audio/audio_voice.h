#pragma once
// One playing sound: a clip with its settings and a playback clock. The clock is advanced by
// AudioSystem::Update with the engine's frame step, so whether a voice plays, where it is in
// its clip and when a delayed start begins are the same with a window, headless and in tests.
// Create voices with AudioSystem::CreateVoice; the device follows them at each update.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_rolloff.h"

namespace engine {

class AudioVoice {
  public:
    enum class State { Stopped, Delayed, Playing, Paused };

    AudioVoice() = default;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Changing the clip stops the voice. None plays nothing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    bool loop = false;
    bool mute = false;  // a muted voice keeps playing, silently
    // 0..1 (values outside are clamped when heard).
    float volume = 1.0f;
    // 0 = 2D (no roll-off, centred), 1 = fully positioned.
    float spatialBlend = 0.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    // World units; typically 1 and 500.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // World position (used when spatialBlend > 0).
    glm::vec3 position{0.0f};

    // Starts the clip from its beginning (restarts a playing or paused voice).
    void Play();
    // Starts after `seconds` of engine time (0 or less: now). Counts as playing meanwhile.
    void PlayDelayed(double seconds);
    void Stop();
    void Pause();
    void UnPause();

    // True while playing or waiting for a delayed start; false when paused or stopped.
    bool IsPlaying() const { return state_ == State::Playing || state_ == State::Delayed; }
    bool IsPaused() const { return state_ == State::Paused; }
    State state() const { return state_; }
    // Playback position in seconds from the clip's start (0 when stopped).
    double time() const { return time_; }
    // Seeks, clamped to the clip; 0 without a clip.
    void SetTime(double seconds);

    // Advances the clock by `seconds`; called by the audio system once per frame.
    void Advance(double seconds);

    // Gain heard last update: mute, volume and distance (the listener's volume excluded).
    float heardGain() const { return heardGain_; }
    // Bumped whenever the device must restart the clip at time().
    uint64_t startSerial() const { return startSerial_; }

  private:
    friend class AudioSystem;

    std::shared_ptr<const AudioClip> clip_;
    State state_ = State::Stopped;
    State pausedFrom_ = State::Stopped;
    double time_ = 0;
    double delay_ = 0;
    uint64_t startSerial_ = 0;
    float heardGain_ = 0;
};

}  // namespace engine
