#pragma once
// Sound files and folders for the audio tests.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::testing_audio {

// The device tests run on OpenAL's null driver, also when started by hand; it must be set
// before the library first starts.
inline const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("railshot_audio_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// `seconds` of a sine at `hz` and `amplitude` (0..1), interleaved over `channels`.
inline std::vector<int16_t> Tone(double seconds, int rate, double hz, double amplitude,
                                 int channels = 1) {
    std::vector<int16_t> out;
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        const auto v = int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

inline std::shared_ptr<AudioClip> ToneClip(double seconds, double amplitude = 0.5,
                                           int rate = 22050) {
    return AudioClip::FromSamples("tone", rate, 1, Tone(seconds, rate, 440, amplitude));
}

inline bool WriteSound(const std::filesystem::path& file, int format, int rate, int channels,
                       const std::vector<int16_t>& samples) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!sf) return false;
    const sf_count_t frames = sf_count_t(samples.size() / channels);
    const bool ok = sf_writef_short(sf, samples.data(), frames) == frames;
    return sf_close(sf) == 0 && ok;
}

// Interleaved samples of a sound file and its channel count.
struct Sound {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
};
inline Sound ReadSound(const std::filesystem::path& file) {
    Sound s;
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sf) return s;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.samples.resize(size_t(info.frames) * info.channels);
    sf_readf_short(sf, s.samples.data(), info.frames);
    sf_close(sf);
    return s;
}

// Peak (0..1) of one channel (or all with -1) between two times in seconds.
inline double PeakBetween(const Sound& s, double from, double to, int channel = -1) {
    double peak = 0;
    if (s.channels == 0) return 0;
    const size_t frames = s.samples.size() / s.channels;
    for (size_t f = size_t(std::max(0.0, from) * s.rate); f < frames && f < size_t(to * s.rate);
         ++f)
        for (int c = 0; c < s.channels; ++c)
            if (channel < 0 || c == channel)
                peak = std::max(peak, std::abs(double(s.samples[f * s.channels + c])) / 32768.0);
    return peak;
}

}  // namespace engine::testing_audio
