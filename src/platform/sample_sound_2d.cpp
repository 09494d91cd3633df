/*
 * Turns sound-table keys into calls on Sound2D and Sound3D. A play call checks the key against the
 * table, asks the installed proxy for the clip and its settings, starts the sound and stores the
 * returned id under the key. Later calls by key translate it back to that id. Background music has
 * a single player, so no id is kept for it. The proxies must be installed before the first sound,
 * and again after an engine reset, which clears them together with the id maps.
 */
#include "src/platform/sample_sound_2d.h"

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/transform.h"
#include "src/config/sound_template.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/sound_3d.h"

namespace game {

SampleSound2D::Key2Audio SampleSound2D::OnKey2Audio;
SampleSound2D::Key2AudioNoParam SampleSound2D::OnKey2AudioNoParam;
std::map<std::string, int> SampleSound2D::sSoundKeys;
std::map<std::string, int> SampleSound2D::s3DSoundKeys;

namespace {

constexpr const char* kNoProxy = "必须做一个Key转audio信息的代理！";

// The lambda runs while the program loads, which is all this variable is for. It comes after the
// static members it clears, so they are already constructed.
[[maybe_unused]] const bool resetRegistered = [] {
    engine::EngineStatics::OnReset([] {
        SampleSound2D::OnKey2Audio = nullptr;
        SampleSound2D::OnKey2AudioNoParam = nullptr;
        SampleSound2D::sSoundKeys.clear();
        SampleSound2D::s3DSoundKeys.clear();
    });
    return true;
}();

// The checks every 2D key goes through; false (logged) when nothing may play.
bool KeyPlayable(const std::string& key) {
    if (key.empty()) {
        engine::Log::Warning("音效Key为空。输入错误");
        return false;
    }
    if (!SoundTemplate::Tem(key)) {
        engine::Log::Warning("确认音效配置表！key不存在{}", key);
        return false;
    }
    return true;
}

// What the installed proxy says about a key; false (logged) when no proxy is installed.
struct KeyAudio {
    // The defaults stand for any field the proxy does not set: no loop, no delay, full volume.
    std::string clip;
    bool isLoop = false;
    float delay = 0, volume = 1;
};
bool Resolve(const std::string& key, KeyAudio& out) {
    if (!SampleSound2D::OnKey2Audio) {
        engine::Log::Error(kNoProxy);
        return false;
    }
    SampleSound2D::OnKey2Audio(key, out.clip, out.isLoop, out.delay, out.volume);
    return true;
}

// 0 means no sound. Sound2D counts its ids up from 1, so a real 2D id is never mistaken for it.
int KeyId(const std::map<std::string, int>& keys, const std::string& key) {
    auto it = keys.find(key);
    return it == keys.end() ? 0 : it->second;
}

}  // namespace

void SampleSound2D::PlayEffect(const std::string& key) {
    KeyAudio a;
    // The table check comes first, so a mistyped key is reported as such even when no proxy is
    // installed.
    if (!KeyPlayable(key) || !Resolve(key, a)) return;
    sSoundKeys[key] = Sound2D::PlayEffect(a.clip, a.isLoop, a.delay, a.volume);
}

void SampleSound2D::PlayEffect(const std::string& key, bool isLoop, float delay, float volume) {
    if (!KeyPlayable(key)) return;
    // This overload uses the second proxy, which gives only a clip name. Installing just
    // OnKey2Audio is not enough for it.
    if (!OnKey2AudioNoParam) {
        engine::Log::Error(kNoProxy);
        return;
    }
    std::string clip;
    OnKey2AudioNoParam(key, clip);
    sSoundKeys[key] = Sound2D::PlayEffect(clip, isLoop, delay, volume);
}

void SampleSound2D::Play3DEffect(const engine::Vector3& pos, const std::string& key,
                                 float minDistance) {
    if (!SoundTemplate::Tem(key)) {
        engine::Log::Error("确实音效配置表！");
        return;
    }
    KeyAudio a;
    if (!Resolve(key, a)) return;
    // 3D ids have their own map, so the same key can be started in 2D and 3D without one id
    // replacing the other.
    s3DSoundKeys[key] = Sound3D::PlayEffect(pos, a.clip, minDistance, a.isLoop, a.delay, a.volume);
}

void SampleSound2D::Play3DEffect(const engine::Transform* transform, const std::string& key,
                                 float minDistance) {
    if (!engine::Alive(transform)) {
        engine::Log::Warning("3D sound \"{}\" asked for at a destroyed or missing object", key);
        return;
    }
    // The position is read once, at the start; the sound does not follow an object that moves
    // afterwards.
    Play3DEffect(transform->position(), key, minDistance);
}

void SampleSound2D::PlayBackground(const std::string& key, float fadeInDuration) {
    // The table must know the key; an unknown one plays nothing.
    if (!SoundTemplate::Tem(key)) {
        engine::Log::Error("确认音效配置表！key不存在{}", key);
        return;
    }
    KeyAudio a;
    if (!Resolve(key, a)) return;
    // The proxy's loop and delay values are not passed on: background music loops and starts at
    // once. StopEffect with the same key does not reach it.
    Sound2D::PlayBackground(a.clip, a.volume, fadeInDuration);
}

engine::AudioSource* SampleSound2D::GetBackground() {
    return Sound2D::GetBackground();
}

void SampleSound2D::StopBackground() {
    Sound2D::StopBackground();
}

void SampleSound2D::StopEffect(const std::string& key) {
    auto it = sSoundKeys.find(key);
    if (it == sSoundKeys.end()) return;
    Sound2D::StopEffect(it->second);
    // Dropping the entry makes later queries for this key answer as if it had never been played.
    sSoundKeys.erase(it);
}

void SampleSound2D::StopAllEffect() {
    // Stops 2D effects only; 3D sounds and the background music are not touched.
    Sound2D::StopAllEffect();
    sSoundKeys.clear();
}

bool SampleSound2D::IsEffectPlaying(const std::string& key) {
    const int id = KeyId(sSoundKeys, key);
    // An entry stays after its sound has ended by itself, so Sound2D has to be asked whether the
    // id is still playing.
    return id && Sound2D::IsEffectPlaying(id);
}

float SampleSound2D::GetEffectTime(const std::string& key) {
    const int id = KeyId(sSoundKeys, key);
    return id ? Sound2D::GetEffectTime(id) : 0.0f;
}

engine::AudioSource* SampleSound2D::QueryEffect(const std::string& key) {
    const int id = KeyId(sSoundKeys, key);
    return id ? Sound2D::QueryEffect(id) : nullptr;
}

bool SampleSound2D::IsSoundEffectMute() {
    return Sound2D::IsSoundEffectMute();
}
void SampleSound2D::SetIsSoundEffectMute(bool mute) {
    Sound2D::SetIsSoundEffectMute(mute);
}
bool SampleSound2D::IsBackgroundMute() {
    return Sound2D::IsBackgroundMute();
}
void SampleSound2D::SetIsBackgroundMute(bool mute) {
    Sound2D::SetIsBackgroundMute(mute);
}

}  // namespace game
