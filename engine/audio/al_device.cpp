/*
 * Opens an OpenAL device and context, either on the platform's output or as a loopback whose mix
 * Render pulls into a WAV file. Both factories fill the object step by step and return null on
 * failure, leaving the destructor to release whatever was opened so far. The context becomes
 * current for the whole process, so later al calls go to the device opened last.
 */
#include "engine/audio/al_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}

}  // namespace

// Needs device_ to be open. Null attributes accept the device's defaults; context_ is set only
// once the context is current, so a failed one is destroyed here.
bool AlDevice::MakeContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(Dev(device_), attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        Log::Error("audio: cannot create a context on \"{}\"", name_);
        return false;
    }
    context_ = context;
    // Voices are panned and attenuated by the engine itself; the device only mixes.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    return true;
}

std::unique_ptr<AlDevice> AlDevice::OpenSystem() {
    std::unique_ptr<AlDevice> d(new AlDevice());
    d->device_ = alcOpenDevice(nullptr);
    if (!d->device_) {
        Log::Warning("audio: no output device could be opened; sound stays silent");
        return nullptr;
    }
    const ALCchar* name = alcGetString(Dev(d->device_), ALC_DEVICE_SPECIFIER);
    d->name_ = name ? name : "default";
    if (!d->MakeContext(nullptr)) return nullptr;
    return d;
}

std::unique_ptr<AlDevice> AlDevice::OpenWaveFile(const std::filesystem::path& file, int rate) {
    // Asked with a null device because the check has to come before any device is opened.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Error("audio: this OpenAL has no loopback device; cannot write {}", file.string());
        return nullptr;
    }
    std::unique_ptr<AlDevice> d(new AlDevice());
    d->rate_ = rate;
    d->name_ = "wave file " + file.string();
    d->device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!d->device_ ||
        !alcIsRenderFormatSupportedSOFT(Dev(d->device_), rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        Log::Error("audio: cannot open a loopback device at {} Hz for {}", rate, file.string());
        return nullptr;
    }
    // Key and value pairs ended by 0. The format must match what Render reads: interleaved stereo
    // 16-bit samples, two per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!d->MakeContext(attributes)) return nullptr;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Opened last, because opening for writing creates or truncates the file; a failure above
    // leaves an existing one untouched.
    d->sndfile_ = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!d->sndfile_) {
        Log::Error("audio: cannot write wave file {}: {}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    return d;
}

AlDevice::~AlDevice() {
    // The order matters: a context has to stop being current before it is destroyed, and a device
    // cannot close while it still has contexts. Closing the sound file completes its header.
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
    if (sndfile_) sf_close(static_cast<SNDFILE*>(sndfile_));
}

void AlDevice::Render(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!sndfile_ || !(seconds > 0)) return;
    // Keeps the file's length from drifting: at 22050 Hz, 0.25 s is 5512.5 frames, so one call
    // writes 5512 and the next 5513.
    const double exact = seconds * rate_ + carry_;
    int64_t frames = int64_t(std::floor(exact));
    carry_ = exact - double(frames);
    constexpr int64_t kChunk = 4096;
    std::vector<ALshort> pcm(kChunk * 2);
    // Long spans reuse one buffer: 5512 frames go out as 4096 and then 1416.
    while (frames > 0) {
        const int64_t n = frames < kChunk ? frames : kChunk;
        alcRenderSamplesSOFT(Dev(device_), pcm.data(), ALCsizei(n));
        sf_writef_short(static_cast<SNDFILE*>(sndfile_), pcm.data(), n);
        rendered_ += n;
        frames -= n;
    }
}

}  // namespace engine
