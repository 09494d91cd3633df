/*
 * Bridges a component's editable fields to an AudioVoice obtained from AudioSystem. Starts and
 * seeks first copy the fields into the voice through SyncVoice, while stop and pause act on the
 * voice directly. The clip's FieldTraits load the field from a resource path and write it back as
 * the clip's name.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_engine_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(AudioSource)

AudioSource::AudioSource() : voice_(AudioSystem::Instance().CreateVoice()) {
    if (auto* system = AudioEngineSystem::Current()) system->Track(this);
}

AudioSource::~AudioSource() = default;

// A clip that differs from the voice's stops it, so swapping the field ends the old sound. Without
// a Transform the voice keeps its last position.
void AudioSource::SyncVoice() {
    voice_->SetClip(clip);
    voice_->loop = loop;
    voice_->mute = mute;
    voice_->volume = volume;
    voice_->spatialBlend = spatialBlend;
    voice_->rolloffMode = rolloffMode;
    voice_->minDistance = minDistance;
    voice_->maxDistance = maxDistance;
    if (Transform* t = transform()) voice_->position = t->position();
}

// The sync has to come first: if a new clip reached the voice only at a later sync, SetClip would
// stop the sound just started.
void AudioSource::Play() {
    SyncVoice();
    voice_->Play();
}

void AudioSource::PlayDelayed(float seconds) {
    SyncVoice();
    voice_->PlayDelayed(seconds);
}

void AudioSource::Stop() {
    voice_->Stop();
}
void AudioSource::Pause() {
    voice_->Pause();
}
void AudioSource::UnPause() {
    voice_->UnPause();
}

void AudioSource::SetTime(float seconds) {
    SyncVoice();
    voice_->SetTime(seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    voice_->Stop();
}

void AudioSource::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("clip", clip);
    v("playOnAwake", playOnAwake);
    v("loop", loop);
    v("mute", mute);
    v("volume", volume);
    v("spatialBlend", spatialBlend);
    v("rolloffMode", rolloffMode);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
}

// The field is cleared first, so the old clip never survives a read. A missing resource is
// reported through ctx yet returns true with the field empty; only a value that is neither null
// nor a string returns false.
bool FieldTraits<std::shared_ptr<const AudioClip>>::Read(void* f, const Json& j, ReadContext& ctx) {
    auto& clip = *static_cast<std::shared_ptr<const AudioClip>*>(f);
    clip.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return false;
    clip = Resources::Load<AudioClip>(j.get<std::string>());
    if (!clip) ctx.Error("no audio clip \"" + j.get<std::string>() + "\"");
    return true;
}

void FieldTraits<std::shared_ptr<const AudioClip>>::Write(const void* f, Json& j, WriteContext&) {
    const auto& clip = *static_cast<const std::shared_ptr<const AudioClip>*>(f);
    j = clip ? Json(clip->name()) : Json(nullptr);
}

}  // namespace engine
