#pragma once
// Positioned sound effects. Each sound gets its own object holding a fully 3D audio source;
// with a listener object set (the player's ears), the sound is placed where it lies relative
// to that object, around the world origin where the audio listener sits. Once a sound has
// finished, the component puts its object away (inactive) in the next frame, to carry a
// later sound: shots play one each, and a new object per shot would allocate every time.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class Sound3D : public engine::Behaviour {
    RAILSHOT_COMPONENT(Sound3D, engine::Behaviour)
  public:
    static constexpr float kDefaultMinDistance = 5.0f;  // world units

    // Returns the sound's id (from 1). minDistance in world units (full volume inside it),
    // delay in seconds, volume 0..1.
    static int PlayEffect(const engine::Vector3& pos, const std::string& clipResName);
    static int PlayEffect(const engine::Vector3& pos, const std::string& clipResName,
                          float minDistance);
    static int PlayEffect(const engine::Vector3& pos, const std::string& clipResName,
                          float minDistance, float delay);
    static int PlayEffect(const engine::Vector3& pos, const std::string& clipResName,
                          float minDistance, bool isLoop, float delay, float volume);
    // A sound of the sound table by key, with its row's delay and volume; 0 (and an
    // error naming the key) when the table has no such row.
    static int PlayKey(const engine::Vector3& pos, const std::string& key, float minDistance);
    // Playback position in seconds; 0 for an unknown id.
    static float GetEffectTime(int id);
    static bool IsEffectPlaying(int id);
    static engine::AudioSource* QueryEffect(int id);
    // Stops and forgets the sound; its object stays.
    static void StopEffect(int id);
    static void StopAllEffect();
    static void SetAudioListener(engine::GameObject* obj);
    static engine::GameObject* _listener();
    static Sound3D* _instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::vector<int> mWaitRemoveList;
};

}  // namespace game
