#pragma once
// The game's sound front end: plays sounds by key of the sound table ("clickbutton",
// "victory", ...). Each key remembers the id of the last sound started with it, so a key
// addresses only that one; earlier ones play on untouched.
#include <functional>
#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace game {

class SampleSound2D {
  public:
    // key -> clip resource path, loop, delay (s), volume (0..1). Installed at start-up.
    using Key2Audio = std::function<void(const std::string& key, std::string& clipResName,
                                         bool& isLoop, float& delay, float& volume)>;
    using Key2AudioNoParam = std::function<void(const std::string& key, std::string& clipResName)>;
    static Key2Audio OnKey2Audio;
    static Key2AudioNoParam OnKey2AudioNoParam;

    // Key -> id of the last 2D effect / 3D sound started with it.
    static std::map<std::string, int> sSoundKeys;
    static std::map<std::string, int> s3DSoundKeys;

    static void PlayEffect(const std::string& key);
    // The key's clip with these settings instead of the table's.
    static void PlayEffect(const std::string& key, bool isLoop, float delay, float volume);
    // Positioned at `pos` (world units); minDistance in world units, usually 5.
    static void Play3DEffect(const engine::Vector3& pos, const std::string& key, float minDistance);
    static void Play3DEffect(const engine::Transform* transform, const std::string& key,
                             float minDistance);
    static void PlayBackground(const std::string& key, float fadeInDuration);
    static engine::AudioSource* GetBackground();
    static void StopBackground();

    static void StopEffect(const std::string& key);
    static void StopAllEffect();
    static bool IsEffectPlaying(const std::string& key);
    static float GetEffectTime(const std::string& key);
    static engine::AudioSource* QueryEffect(const std::string& key);

    static bool IsSoundEffectMute();
    static void SetIsSoundEffectMute(bool mute);
    static bool IsBackgroundMute();
    static void SetIsBackgroundMute(bool mute);
};

}  // namespace game
