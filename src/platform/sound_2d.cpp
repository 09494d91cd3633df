/*
 * Plays 2D sounds on AudioSource components attached to the object that holds Sound2D. Background
 * music has one player of its own; effects share a pool that grows when every player is busy, and
 * each start gets a new id that later calls use. The state is shared by the whole class and
 * replaced on engine reset, while a running fade belongs to the component. A live Sound2D must
 * exist before a new player can be made, and its Update moves the fade on and forgets finished
 * effects.
 */
#include "src/platform/sound_2d.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/effect_players.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/store/preferences.h"

namespace game {

using engine::AudioSource;
using engine::Ref;

RAILSHOT_REGISTER_COMPONENT(Sound2D)

namespace {

// Class-wide state; starts fresh with every engine.
struct State {
    // The component that new players are attached to; set in Awake.
    Ref<Sound2D> instance;
    bool sFirstReadSoundEffectMute = true;
    bool sIsSoundEffectMute = false;
    bool sFirstReadBackgroundMute = true;
    bool sIsBackgroundMute = false;
    Ref<AudioSource> sAudioBackgroundSource;
    std::string sLastClipResName;
    // Finds the player for an id. Several ids may have used the same player over time, one after
    // another.
    engine::EffectPlayers sAudioEffectSources;
    // The pool of effect players, busy and idle. Players stay in it after their sound ends, so
    // they can be reused.
    std::vector<Ref<AudioSource>> sAudioEffectSourceBuffer;
    int sAutomaticId = 0;
};

State& S() {
    static State state;
    return state;
}

[[maybe_unused]] const bool resetRegistered = [] {
    // Replacing the whole state also restarts the ids at 1 and makes the mute flags be read from
    // the preferences again.
    engine::EngineStatics::OnReset([] { S() = State{}; });
    return true;
}();

// Reads the preference once and answers from memory afterwards. A change written to the
// preferences by other means is not noticed until the next reset.
bool ReadFlag(bool& first, bool& cached, const char* key) {
    if (first) {
        cached = engine::Preferences::GetInt(key, 0) == 1;
        first = false;
    }
    return cached;
}

void WriteFlag(bool& first, bool& cached, const char* key, bool mute) {
    engine::Preferences::SetInt(key, mute ? 1 : 0);
    cached = mute;
    // Marks the cache as filled, so the next read does not go back to the preferences.
    first = false;
}

}  // namespace

Sound2D* Sound2D::_instance() {
    return S().instance.Get();
}

void Sound2D::Awake() {
    // The latest component to wake becomes the one in use.
    S().instance.Reset(this);
    if (!GetComponent<engine::AudioListener>()) gameObject()->AddComponent<engine::AudioListener>();
}

void Sound2D::OnDestroy() {
    // Only the current instance clears the reference. An older component destroyed later must not
    // unhook the one that replaced it.
    if (S().instance.Get() == this) S().instance.Reset();
}

bool Sound2D::IsSoundEffectMute() {
    State& s = S();
    return ReadFlag(s.sFirstReadSoundEffectMute, s.sIsSoundEffectMute, kEffectMuteKey);
}

void Sound2D::SetIsSoundEffectMute(bool mute) {
    State& s = S();
    WriteFlag(s.sFirstReadSoundEffectMute, s.sIsSoundEffectMute, kEffectMuteKey, mute);
    // Idle players are set too, which does no harm because PlayEffect sets the flag again on each
    // start.
    for (const auto& player : s.sAudioEffectSourceBuffer)
        if (player) player->mute = mute;
}

bool Sound2D::IsBackgroundMute() {
    State& s = S();
    return ReadFlag(s.sFirstReadBackgroundMute, s.sIsBackgroundMute, kBackgroundMuteKey);
}

void Sound2D::SetIsBackgroundMute(bool mute) {
    State& s = S();
    WriteFlag(s.sFirstReadBackgroundMute, s.sIsBackgroundMute, kBackgroundMuteKey, mute);
    if (s.sAudioBackgroundSource) s.sAudioBackgroundSource->mute = mute;
}

AudioSource* Sound2D::AddPlayer() {
    Sound2D* self = _instance();
    if (!self) {
        engine::Log::Error("Sound2D is not created; no sound can play");
        return nullptr;
    }
    auto* player = self->gameObject()->AddComponent<AudioSource>();
    player->playOnAwake = false;
    return player;
}

void Sound2D::PlayBackground(const std::string& clipResName, float volume, float fadeInDuration) {
    State& s = S();
    if (!s.sAudioBackgroundSource) s.sAudioBackgroundSource.Reset(AddPlayer());
    AudioSource* player = s.sAudioBackgroundSource.Get();
    if (!player) return;
    // Asking for the music that is already playing lets it run on from where it is. The new volume
    // and fade time are ignored in that case.
    if (player->isPlaying() && clipResName == s.sLastClipResName) return;
    s.sLastClipResName = clipResName;
    player->clip = engine::Resources::Load<engine::AudioClip>(clipResName);
    player->loop = true;
    player->mute = IsBackgroundMute();
    player->volume = 0;
    Sound2D* self = _instance();
    // Drops any earlier fade, which would otherwise go on overwriting the volume of the new music.
    if (self) self->fade_ = Fade{};
    if (self && fadeInDuration > 0)
        self->fade_ = Fade{true, 0, volume, fadeInDuration, 0};
    else
        player->volume = volume;
    player->Play();
}

AudioSource* Sound2D::GetBackground() {
    AudioSource* player = S().sAudioBackgroundSource.Get();
    // A stopped player counts as none, so callers get a pointer only while music is sounding.
    return player && player->isPlaying() ? player : nullptr;
}

void Sound2D::StopBackground() {
    State& s = S();
    if (AudioSource* player = s.sAudioBackgroundSource.Get(); player && player->isPlaying())
        player->Stop();
    s.sLastClipResName.clear();
}

int Sound2D::PlayEffect(const std::string& clipResName) {
    return PlayEffect(clipResName, false, 0, 1);
}

int Sound2D::PlayEffect(const std::string& clipResName, float delay) {
    return PlayEffect(clipResName, false, delay, 1);
}

int Sound2D::PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume) {
    State& s = S();
    const int id = ++s.sAutomaticId;
    AudioSource* player = nullptr;
    // Takes the first idle player. With three players and the second one idle, that one is reused;
    // with all three busy, a fourth is added.
    for (const auto& p : s.sAudioEffectSourceBuffer)
        if (p && !p->isPlaying()) {
            player = p.Get();
            break;
        }
    if (player) {
        // Ids of sounds that finished on this player this frame would otherwise answer for
        // the new sound until the clean-up runs.
        s.sAudioEffectSources.ForgetPlayer(player);
    } else {
        player = AddPlayer();
        // The id is still returned and is not 0, but no player was recorded for it.
        if (!player) return id;
        s.sAudioEffectSourceBuffer.emplace_back(player);
    }
    s.sAudioEffectSources.Put(id, player);
    player->clip = engine::Resources::Load<engine::AudioClip>(clipResName);
    player->loop = isLoop;
    // Set on every start, because a reused player still carries the settings of its last sound.
    player->mute = IsSoundEffectMute();
    player->volume = volume;
    player->playOnAwake = false;
    if (delay <= 0)
        player->Play();
    else
        player->PlayDelayed(delay);
    return id;
}

AudioSource* Sound2D::QueryEffect(int id) {
    return S().sAudioEffectSources.Query(id);
}

float Sound2D::GetEffectTime(int id) {
    return S().sAudioEffectSources.Time(id);
}

bool Sound2D::IsEffectPlaying(int id) {
    return S().sAudioEffectSources.IsPlaying(id);
}

void Sound2D::StopEffect(int id) {
    S().sAudioEffectSources.Stop(id);
}

void Sound2D::StopAllEffect() {
    S().sAudioEffectSources.StopAll();
}

void Sound2D::Update() {
    AdvanceFade();
    S().sAudioEffectSources.ForgetFinished(mWaitRemoveList);
}

void Sound2D::AdvanceFade() {
    if (!fade_.running) return;
    AudioSource* player = S().sAudioBackgroundSource.Get();
    if (!player) {
        fade_.running = false;
        return;
    }
    fade_.elapsed += engine::Time::deltaTime();
    // The duration is above 0, since a fade is only started for a positive one. Clamping makes the
    // last step land on the target: fading to 0.8 over 2 s, the volume is 0.2 after 0.5 s and
    // stays at 0.8 from 2 s on.
    const float t = std::clamp(fade_.elapsed / fade_.duration, 0.0f, 1.0f);
    player->volume = fade_.from + (fade_.to - fade_.from) * t;
    if (t >= 1) fade_.running = false;
}

}  // namespace game
