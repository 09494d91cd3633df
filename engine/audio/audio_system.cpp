/*
 * Plays voices through OpenAL by repeatedly matching device sources to voice state. Update syncs,
 * renders, advances the voice clocks and syncs again; a sync drops entries whose voice is gone,
 * gives sounding voices a source and takes it back from the others. A voice's start serial tells
 * whether its source must be restarted, and sample buffers are shared between voices by clip
 * serial. Voices are held weakly, so callers decide their lifetime, and without a device the
 * clocks and heard gains still run.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>

#include <algorithm>
#include <map>

#include "engine/audio/al_device.h"
#include "engine/core/log.h"

namespace engine {

namespace {
enum class AlPlayState { Initial, Playing, Paused };
}  // namespace

struct AudioSystem::Device {
    AudioOutput output = AudioOutput::None;
    std::unique_ptr<AlDevice> al;
    // An id of 0 marks a clip the device refused; keeping the entry avoids uploading and logging
    // it again at each start.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    std::map<uint64_t, Buffer> buffers;  // by clip serial
    bool warnedNoSources = false;
};

// A source of 0 means none is held. startSerial is the voice start the source last followed, and
// state is what the source was last told, so play and pause are sent only on a change.
struct AudioSystem::VoiceEntry {
    std::weak_ptr<AudioVoice> voice;
    ALuint source = 0;
    uint64_t startSerial = 0;
    AlPlayState state = AlPlayState::Initial;
};

AudioSystem& AudioSystem::Instance() {
    static AudioSystem instance;
    return instance;
}

AudioSystem::AudioSystem() : device_(std::make_unique<Device>()) {}

AudioSystem::~AudioSystem() {
    Close();
}

// The old output is closed first, so a failed open leaves the output at None. The final Sync gives
// voices that are already playing a source at once, without waiting for the next Update.
bool AudioSystem::Open(AudioOutput output, const std::filesystem::path& waveFile) {
    Close();
    if (output == AudioOutput::System) device_->al = AlDevice::OpenSystem();
    if (output == AudioOutput::WaveFile)
        device_->al = AlDevice::OpenWaveFile(waveFile, kWaveFileRate);
    if (output != AudioOutput::None && !device_->al) return false;
    device_->output = output;
    if (device_->al) Log::Info("audio: output \"{}\"", device_->al->name());
    Sync();
    return true;
}

void AudioSystem::Close() {
    if (device_->al) {
        // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
        // source, and both need the device that is reset below.
        for (auto& entry : voices_)
            ReleaseSource(entry);
        SweepBuffers(true);
    }
    device_->al.reset();
    device_->buffers.clear();
    device_->output = AudioOutput::None;
    device_->warnedNoSources = false;
}

AudioOutput AudioSystem::output() const {
    return device_->output;
}

std::string AudioSystem::deviceName() const {
    return device_->al ? device_->al->name() : "";
}

int64_t AudioSystem::renderedFrames() const {
    return device_->al ? device_->al->renderedFrames() : 0;
}

std::shared_ptr<AudioVoice> AudioSystem::CreateVoice() {
    auto voice = std::make_shared<AudioVoice>();
    voices_.push_back(VoiceEntry{voice});
    return voice;
}

int AudioSystem::voiceCount() const {
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [](const VoiceEntry& e) { return !e.voice.expired(); }));
}

int AudioSystem::playingVoiceCount() const {
    int n = 0;
    for (const auto& e : voices_)
        if (auto v = e.voice.lock(); v && v->IsPlaying()) ++n;
    return n;
}

void AudioSystem::SetListenerPose(const glm::vec3& position, const glm::quat& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void AudioSystem::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!(volume_ == volume_)) volume_ = 0;  // NaN
}

// A negative or NaN step counts as 0: nothing is rendered or advanced, but changed settings still
// reach the device.
void AudioSystem::Update(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    // The mix of the frame that just ran is rendered with the state the frame left, then the
    // clocks move on; the second sync starts what came due and stops what finished.
    Sync();
    if (device_->al && seconds > 0) device_->al->Render(seconds);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (auto v = voices_[i].voice.lock()) v->Advance(seconds);
    Sync();
}

void AudioSystem::Sync() {
    if (device_->al) alListenerf(AL_GAIN, volume_);
    for (size_t i = 0; i < voices_.size();) {
        auto voice = voices_[i].voice.lock();
        if (!voice) {
            // Released before the entry is overwritten, or the source id would be lost. The last
            // entry then fills the gap and i stays put, so the moved entry is checked next; the
            // order of voices is not kept.
            ReleaseSource(voices_[i]);
            voices_[i] = std::move(voices_.back());
            voices_.pop_back();
            continue;
        }
        SyncVoice(voices_[i], *voice);
        ++i;
    }
    if (device_->al) SweepBuffers(false);
}

void AudioSystem::SyncVoice(VoiceEntry& entry, AudioVoice& voice) {
    const float gain =
        voice.mute ? 0.0f
                   : std::clamp(voice.volume, 0.0f, 1.0f) *
                         SpatialGain(voice.rolloffMode, voice.spatialBlend, voice.minDistance,
                                     voice.maxDistance, voice.position, listenerPosition_);
    // Set even without a device. A volume of 0.5 on a 2D voice gives 0.5 * 1 = 0.5, and a NaN
    // result becomes silence.
    voice.heardGain_ = gain == gain ? gain : 0.0f;
    if (!device_->al) return;

    const bool play = voice.state() == AudioVoice::State::Playing;
    // A voice paused while playing keeps its source so it can resume in place; one paused during
    // its delay has nothing sounding and holds none.
    const bool pause = voice.state() == AudioVoice::State::Paused &&
                       voice.pausedFrom_ == AudioVoice::State::Playing;
    if ((!play && !pause) || !voice.clip()) {
        ReleaseSource(entry);
        return;
    }
    if (!entry.source) {
        // Clears any older error, so the check below sees only the result of alGenSources.
        alGetError();
        alGenSources(1, &entry.source);
        if (alGetError() != AL_NO_ERROR) {
            entry.source = 0;
            if (!device_->warnedNoSources)
                Log::Warning("audio: out of device sources; further sounds play silently");
            device_->warnedNoSources = true;
            return;
        }
        entry.startSerial = voice.startSerial() - 1;  // forces the start below
    }
    const ALuint source = entry.source;
    // The serials differ after a new start, a delay that ran out or a seek. The source is stopped
    // first because OpenAL rejects a buffer change on a playing or paused source.
    if (entry.startSerial != voice.startSerial()) {
        const ALuint buffer = BufferFor(voice.clip());
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, ALint(buffer));
        entry.startSerial = voice.startSerial();
        entry.state = AlPlayState::Initial;
    }
    const glm::vec3 dir =
        PanDirection(voice.spatialBlend, voice.position, listenerPosition_, listenerRotation_);
    // The direction is already in the listener's frame, so the source is placed relative to the
    // listener; distance is accounted for in heardGain_.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // OpenAL looks down -z; the engine looks down +z.
    alSource3f(source, AL_POSITION, dir.x, dir.y, -dir.z);
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, voice.heardGain_);
    if (play && entry.state != AlPlayState::Playing) {
        // Only a fresh start seeks; after a pause the source goes on from its own position. A
        // voice already 3.2 s into its clip when an output opens starts there at 3.2 s.
        if (entry.state == AlPlayState::Initial)
            alSourcef(source, AL_SEC_OFFSET, float(voice.time()));
        alSourcePlay(source);
        entry.state = AlPlayState::Playing;
    } else if (pause && entry.state == AlPlayState::Playing) {
        alSourcePause(source);
        entry.state = AlPlayState::Paused;
    }
}

void AudioSystem::ReleaseSource(VoiceEntry& entry) {
    if (!entry.source) return;
    if (device_->al) {
        alSourceStop(entry.source);
        alSourcei(entry.source, AL_BUFFER, 0);
        alDeleteSources(1, &entry.source);
    }
    entry.source = 0;
    entry.state = AlPlayState::Initial;
}

unsigned AudioSystem::BufferFor(const std::shared_ptr<const AudioClip>& clipPtr) {
    const AudioClip& clip = *clipPtr;
    auto& buffers = device_->buffers;
    if (auto it = buffers.find(clip.serial()); it != buffers.end()) return it->second.id;
    Device::Buffer entry;
    // Only a weak link: the buffer goes when the last holder of the clip lets it go.
    entry.clip = clipPtr;
    alGetError();
    alGenBuffers(1, &entry.id);
    if (alGetError() == AL_NO_ERROR) {
        const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes: 88200 samples of int16_t are passed as 176400.
        alBufferData(entry.id, format, clip.data().data(),
                     ALsizei(clip.data().size() * sizeof(int16_t)), clip.frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &entry.id);
            entry.id = 0;
        }
    } else {
        entry.id = 0;
    }
    if (!entry.id) Log::Error("audio: the device refused clip \"{}\"", clip.name());
    buffers.emplace(clip.serial(), entry);
    return entry.id;
}

// With all set, entries are erased even if deleting the buffer fails, as the device is about to
// close. Otherwise only buffers whose clip has expired go.
void AudioSystem::SweepBuffers(bool all) {
    auto& buffers = device_->buffers;
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (!all && !it->second.clip.expired()) {
            ++it;
            continue;
        }
        if (it->second.id) {
            alGetError();
            alDeleteBuffers(1, &it->second.id);
            // Still attached somewhere: try again on a later sweep.
            if (alGetError() != AL_NO_ERROR && !all) {
                ++it;
                continue;
            }
        }
        it = buffers.erase(it);
    }
}

}  // namespace engine
