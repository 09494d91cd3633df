#pragma once
// Internal to engine_audio: an OpenAL device with its context, either the platform's output or
// a loopback device rendered into a WAV file on demand.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AlDevice {
  public:
    // Platform output; none (logged) when no device opens.
    static std::unique_ptr<AlDevice> OpenSystem();
    // Loopback rendered into `file` (stereo 16-bit at `rate` Hz); none (logged) on failure.
    static std::unique_ptr<AlDevice> OpenWaveFile(const std::filesystem::path& file, int rate);
    ~AlDevice();
    AlDevice(const AlDevice&) = delete;
    AlDevice& operator=(const AlDevice&) = delete;

    bool rendersToFile() const { return sndfile_ != nullptr; }
    const std::string& name() const { return name_; }
    int64_t renderedFrames() const { return rendered_; }
    // Renders `seconds` of the mix into the file; fractions of a frame carry over.
    void Render(double seconds);

  private:
    AlDevice() = default;
    bool MakeContext(const int* attributes);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    void* sndfile_ = nullptr;  // SNDFILE
    std::string name_;
    int rate_ = 0;
    double carry_ = 0;
    int64_t rendered_ = 0;
};

}  // namespace engine
