#pragma once
// The sound output and every voice it plays. Main thread only.
//
// Voices keep their own clocks; Update(frameStep) advances them and brings the device in
// line, so the device only ever follows the engine's time:
//   - System: the platform's default output (OpenAL picks the driver; ALSOFT_DRIVERS=null
//     gives its null device, as tests run).
//   - WaveFile: a device rendered on the engine clock into a stereo 16-bit 44100 Hz WAV file,
//     exactly frameStep of sound per update, for listening to or checking a run.
//   - None: no device at all; clocks still run (headless runs).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_voice.h"

namespace engine {

enum class AudioOutput { None, System, WaveFile };

class AudioSystem {
  public:
    static constexpr int kWaveFileRate = 44100;

    static AudioSystem& Instance();

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the current output. Returns false (logged) when it cannot be opened; the
    // output is then None and everything else keeps working silently.
    bool Open(AudioOutput output, const std::filesystem::path& waveFile = {});
    // Closes the output (a wave file is complete afterwards). Voices keep their state and
    // resume on the next output.
    void Close();
    AudioOutput output() const;
    std::string deviceName() const;
    // Sample frames written to the wave file so far.
    int64_t renderedFrames() const;

    // A new stopped voice. It plays while the caller holds it; dropping it silences it.
    std::shared_ptr<AudioVoice> CreateVoice();
    // Live voices (held by someone) and how many of them are playing.
    int voiceCount() const;
    int playingVoiceCount() const;

    // The one listener: world pose (usually the camera's) and the global volume 0..1
    // (set to 0 while a full-screen ad shows).
    void SetListenerPose(const glm::vec3& position, const glm::quat& rotation);
    const glm::vec3& listenerPosition() const { return listenerPosition_; }
    const glm::quat& listenerRotation() const { return listenerRotation_; }
    void SetVolume(float volume);
    float volume() const { return volume_; }

    // Once per frame with the frame's unscaled step in seconds (1/60 typically): renders
    // that much sound on a wave-file output, then advances every voice.
    void Update(double seconds);

  private:
    struct Device;
    struct VoiceEntry;

    void Sync();
    void SyncVoice(VoiceEntry& entry, AudioVoice& voice);
    void ReleaseSource(VoiceEntry& entry);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void SweepBuffers(bool all);

    std::unique_ptr<Device> device_;
    std::vector<VoiceEntry> voices_;
    glm::vec3 listenerPosition_{0.0f};
    glm::quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float volume_ = 1.0f;
};

}  // namespace engine
