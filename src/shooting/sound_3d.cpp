#include "src/shooting/sound_3d.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "src/platform/sound_2d.h"

namespace game {

using engine::AudioSource;
using engine::Ref;

RAILSHOT_REGISTER_COMPONENT(Sound3D)

namespace {

struct State {
    Ref<Sound3D> instance;
    Ref<engine::GameObject> listener;
    std::map<int, Ref<AudioSource>> sAudioEffectSources;
    int sAutomaticId = 0;
};

State& S() {
    static State state;
    return state;
}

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
    auto* go = engine::GameObject::Create("Sound3D " + std::to_string(id));
    const engine::GameObject* listener = s.listener.Get();
    go->transform()->SetPosition(listener ? listener->transform()->InverseTransformPoint(pos)
                                          : pos);
    auto* source = go->AddComponent<AudioSource>();
    s.sAudioEffectSources[id].Reset(source);
    source->playOnAwake = false;
    source->clip = engine::Resources::Load<engine::AudioClip>(clipResName);
    source->loop = isLoop;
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
    const auto& sources = S().sAudioEffectSources;
    auto it = sources.find(id);
    return it == sources.end() ? nullptr : it->second.Get();
}

float Sound3D::GetEffectTime(int id) {
    AudioSource* source = QueryEffect(id);
    return source ? source->time() : 0.0f;
}

bool Sound3D::IsEffectPlaying(int id) {
    AudioSource* source = QueryEffect(id);
    return source && source->isPlaying();
}

void Sound3D::StopEffect(int id) {
    if (AudioSource* source = QueryEffect(id)) source->Stop();
    S().sAudioEffectSources.erase(id);
}

void Sound3D::StopAllEffect() {
    for (const auto& [id, source] : S().sAudioEffectSources)
        if (source) source->Stop();
    S().sAudioEffectSources.clear();
}

void Sound3D::Update() {
    auto& sources = S().sAudioEffectSources;
    mWaitRemoveList.clear();
    for (const auto& [id, source] : sources) {
        if (source && source->isPlaying()) continue;
        mWaitRemoveList.push_back(id);
        if (source) engine::Destroy(source->gameObject());
    }
    for (int id : mWaitRemoveList)
        sources.erase(id);
}

}  // namespace game
