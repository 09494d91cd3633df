#pragma once
// A decoded sound: 16-bit PCM, mono or stereo, loaded by resource path
// ("Sound/UI/click" -> assets/Sound/UI/click.wav or .ogg) through Resources::Load<AudioClip>.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Longest clip accepted from a file, seconds: guards against absurd headers.
    static constexpr double kMaxSeconds = 600;

    // Interleaved samples; rate in Hz (22050 or 44100 typically), 1 or 2 channels.
    // Returns none (logged) for a rate outside 1000..192000, bad channels or no samples.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int rate, int channels,
                                                  std::vector<int16_t> samples);
    // Decodes a WAV or Ogg Vorbis file; none after an error naming the file.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file,
                                               const std::string& name);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int frequency() const { return rate_; }
    int channels() const { return channels_; }
    int64_t frames() const { return channels_ ? int64_t(data_.size()) / channels_ : 0; }
    // Seconds.
    double length() const { return rate_ ? double(frames()) / rate_ : 0; }
    const std::vector<int16_t>& data() const { return data_; }
    // Unique per clip for the life of the process (device buffers are keyed by it).
    uint64_t serial() const { return serial_; }

  private:
    AudioClip(std::string name, int rate, int channels, std::vector<int16_t> samples);

    std::string name_;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> data_;
    uint64_t serial_ = 0;
};

}  // namespace engine
