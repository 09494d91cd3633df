/*
 * Decodes sound files into 16-bit clips of one or two channels. A static initialiser registers
 * LoadFile with Resources for both extensions. LoadFile checks the header, reads the frames, folds
 * extra channels and hands over to FromSamples, which validates the result and constructs the
 * clip.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

// Starts at 1, so 0 is not handed out first; atomic, so clips built on different threads still get
// distinct serials.
std::atomic<uint64_t> nextSerial{1};

bool registered = [] {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, AudioClip::LoadFile);
    return true;
}();

// Clips with more channels than stereo are folded to mono: the mixer pans only those two.
std::vector<int16_t> DownmixToMono(const std::vector<int16_t>& in, int channels) {
    // Averages each frame. The sum needs an int: six channels at 32767 add up to 196602, which
    // fits 16 bits again only after the division.
    std::vector<int16_t> out(in.size() / channels);
    for (size_t f = 0; f < out.size(); ++f) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += in[f * channels + c];
        out[f] = int16_t(sum / channels);
    }
    return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, int rate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      rate_(rate),
      channels_(channels),
      data_(std::move(samples)),
      serial_(nextSerial++) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int rate, int channels,
                                                  std::vector<int16_t> samples) {
    // The channel range is tested before the remainder, which would otherwise divide by zero.
    if (rate < 1000 || rate > 192000 || channels < 1 || channels > 2 || samples.empty() ||
        samples.size() % channels != 0) {
        Log::Error("audio clip \"{}\": bad format (rate {}, channels {}, samples {})", name, rate,
                   channels, samples.size());
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), rate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file,
                                               const std::string& name) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sf) {
        Log::Error("cannot read audio clip {}: {}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    // Closes the file on every return from here on.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> guard(sf, sf_close);
    // Checked before the header's frame count sizes the buffer. The rate test also comes ahead of
    // the division by it.
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 ||
        info.samplerate > 192000 || info.frames <= 0 ||
        double(info.frames) / info.samplerate > kMaxSeconds) {
        Log::Error("audio clip {}: unsupported format (rate {}, channels {}, frames {})",
                   file.string(), info.samplerate, info.channels, int64_t(info.frames));
        return nullptr;
    }
    std::vector<int16_t> samples(size_t(info.frames) * info.channels);
    const sf_count_t got = sf_readf_short(sf, samples.data(), info.frames);
    if (got <= 0) {
        Log::Error("audio clip {}: no samples could be decoded", file.string());
        return nullptr;
    }
    // Fewer frames may decode than the header announced; the unused tail would play as silence and
    // lengthen the clip.
    samples.resize(size_t(got) * info.channels);
    int channels = info.channels;
    if (channels > 2) {
        samples = DownmixToMono(samples, channels);
        channels = 1;
    }
    return FromSamples(name, info.samplerate, channels, std::move(samples));
}

}  // namespace engine
