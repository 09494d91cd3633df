#pragma once
// A sound on a game object: its clip and settings are fields (prefabs name the clip by
// resource path, "Sound/UI/click"); positioned voices follow the object's world position.
// Transport (Play, Stop, ...) acts at once; the other fields reach the voice every frame.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Behaviour {
    RAILSHOT_COMPONENT(AudioSource, Behaviour)
  public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;  // none plays nothing; changing it stops the source
    bool playOnAwake = true;                // plays the clip whenever the source is enabled
    bool loop = false;
    bool mute = false;       // keeps playing silently
    float volume = 1.0f;     // 0..1
    float spatialBlend = 0;  // 0 = 2D, 1 = fully positioned
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;    // world units: full volume inside
    float maxDistance = 500.0f;  // world units: no further fall beyond

    void Play();
    // Starts after `seconds` of engine time; counts as playing meanwhile.
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return voice_->IsPlaying(); }
    // Playback position in seconds.
    float time() const { return float(voice_->time()); }
    void SetTime(float seconds);

    const AudioVoice& voice() const { return *voice_; }
    // Brings the voice in line with the fields and the object's position (every frame).
    void SyncVoice();

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

  private:
    std::shared_ptr<AudioVoice> voice_;
};

// Clip fields in content: the resource path, or null.
template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static constexpr const char* kKind = "audio clip";
    static bool Read(void* f, const Json& j, ReadContext& ctx);
    static void Write(const void* f, Json& j, WriteContext& ctx);
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::shared_ptr<const AudioClip>*>(d) =
            *static_cast<const std::shared_ptr<const AudioClip>*>(s);
    }
};

}  // namespace engine
