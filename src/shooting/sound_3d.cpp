/*
 * Plays sound effects through reused audio sources, with the shared data kept in one State behind
 * static methods. PlayEffect takes an idle source or creates one, places it, files it under a new
 * id, configures it and starts it; callers then query or stop the sound by that id. Update hands
 * finished sources back to the idle list, so reuse depends on a live component whose Update runs.
 * Resetting the engine statics replaces the whole State.
 */
#include "src/shooting/sound_3d.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/effect_players.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "src/config/sound_template.h"
#include "src/platform/sound_2d.h"

namespace game {

using engine::AudioSource;
using engine::Ref;

RAILSHOT_REGISTER_COMPONENT(Sound3D)

namespace {

struct State {
    Ref<Sound3D> instance;
    Ref<engine::GameObject> listener;
    engine::EffectPlayers sAudioEffectSources;
    int sAutomaticId = 0;
    // Finished sounds' objects, put away for the next sound (a shot plays one each).
    std::vector<Ref<AudioSource>> idle;
    // Clips by name, weakly: unloading unused assets still drops them.
    std::map<std::string, std::weak_ptr<engine::AudioClip>, std::less<>> clips;
};

// id only names a new object; a reused one keeps the name of the sound it was created for.
AudioSource* TakeSource(State& s, int id) {
    while (!s.idle.empty()) {
        Ref<AudioSource> ref = std::move(s.idle.back());
        s.idle.pop_back();
        AudioSource* source = ref.Get();
        if (!source || source->gameObject()->IsDestroyPending()) continue;  // gone with a scene
        source->gameObject()->SetActive(true);
        return source;
    }
    auto* go = engine::GameObject::Create("Sound3D " + std::to_string(id));
    auto* source = go->AddComponent<AudioSource>();
    // PlayEffect must set the clip and the rest before the source starts.
    source->playOnAwake = false;
    return source;
}

// A clip still held elsewhere is shared; an expired entry is loaded again and its map slot
// refilled.
std::shared_ptr<engine::AudioClip> Clip(State& s, const std::string& name) {
    auto it = s.clips.find(name);
    if (it != s.clips.end())
        if (auto clip = it->second.lock()) return clip;
    auto clip = engine::Resources::Load<engine::AudioClip>(name);
    if (!clip) return clip;  // a missing one logs again next time
    if (it != s.clips.end())
        it->second = clip;
    else
        s.clips.emplace(name, clip);
    return clip;
}

State& S() {
    static State state;
    return state;
}

// Registers during static initialisation. After a reset, ids start again at 1, so an id kept from
// before may then name another sound.
[[maybe_unused]] const bool resetRegistered = [] {
    engine::EngineStatics::OnReset([] { S() = State{}; });
    return true;
}();

}  // namespace

Sound3D* Sound3D::_instance() {
    return S().instance.Get();
}
engine::GameObject* Sound3D::_listener() {
    return S().listener.Get();
}

void Sound3D::Awake() {
    S().instance.Reset(this);
}

void Sound3D::OnDestroy() {
    // A newer component may have taken over in Awake; the old one must not clear it.
    if (S().instance.Get() == this) S().instance.Reset();
}

void Sound3D::SetAudioListener(engine::GameObject* obj) {
    S().listener.Reset(obj);
}

int Sound3D::PlayEffect(const engine::Vector3& pos, const std::string& clipResName) {
    return PlayEffect(pos, clipResName, kDefaultMinDistance, false, 0, 1);
}

int Sound3D::PlayEffect(const engine::Vector3& pos, const std::string& clipResName,
                        float minDistance) {
    return PlayEffect(pos, clipResName, minDistance, false, 0, 1);
}

int Sound3D::PlayEffect(const engine::Vector3& pos, const std::string& clipResName,
                        float minDistance, float delay) {
    return PlayEffect(pos, clipResName, minDistance, false, delay, 1);
}

int Sound3D::PlayEffect(const engine::Vector3& pos, const std::string& clipResName,
                        float minDistance, bool isLoop, float delay, float volume) {
    State& s = S();
    const int id = ++s.sAutomaticId;
    AudioSource* source = TakeSource(s, id);
    const engine::GameObject* listener = s.listener.Get();
    // The point is expressed in the listener's own space: an unrotated, unscaled listener at (10,
    // 0, 0) puts a sound from (12, 0, 0) at (2, 0, 0).
    source->transform()->SetPosition(listener ? listener->transform()->InverseTransformPoint(pos)
                                              : pos);
    s.sAudioEffectSources.Put(id, source);
    source->clip = Clip(s, clipResName);
    source->loop = isLoop;
    // A muted sound is still started and gets an id; this method reads the setting once, at the
    // start.
    source->mute = Sound2D::IsSoundEffectMute();
    source->volume = volume;
    source->spatialBlend = 1;
    source->rolloffMode = engine::AudioRolloffMode::Logarithmic;
    source->minDistance = minDistance;
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
    return id;
}

AudioSource* Sound3D::QueryEffect(int id) {
    return S().sAudioEffectSources.Query(id);
}

float Sound3D::GetEffectTime(int id) {
    return S().sAudioEffectSources.Time(id);
}

bool Sound3D::IsEffectPlaying(int id) {
    return S().sAudioEffectSources.IsPlaying(id);
}

void Sound3D::StopEffect(int id) {
    S().sAudioEffectSources.Stop(id);
}

void Sound3D::StopAllEffect() {
    S().sAudioEffectSources.StopAll();
}

void Sound3D::Update() {
    S().sAudioEffectSources.ForgetFinished(mWaitRemoveList, [](AudioSource& source) {
        source.gameObject()->SetActive(false);
        S().idle.emplace_back(&source);
    });
}

int Sound3D::PlayKey(const engine::Vector3& pos, const std::string& key, float minDistance) {
    const auto row = SoundTemplate::Tem(key);
    if (!row) {
        engine::Log::Error("Sound3D: no sound \"{}\" in the sound table", key);
        // 0 cannot clash with a sound, as the counter is raised before use and ids begin at 1.
        return 0;
    }
    return PlayEffect(pos, row->ClipPath, minDistance, false, row->Delay, row->volume);
}

}  // namespace game
