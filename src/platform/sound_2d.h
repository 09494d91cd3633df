#pragma once
// Sounds not placed in the world: one background music player and a growing set of
// reusable effect players addressed by integer ids (from 1), plus the two mute switches
// kept in the preference store ("IsSoundEffectMute", "IsBackgroundMute": 1 = muted).
// The component sits on the platform object, which survives scene changes.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace game {

class Sound2D : public engine::Behaviour {
    RAILSHOT_COMPONENT(Sound2D, engine::Behaviour)
  public:
    static constexpr const char* kEffectMuteKey = "IsSoundEffectMute";
    static constexpr const char* kBackgroundMuteKey = "IsBackgroundMute";

    // Read once from the store, then cached; setting stores the flag and applies it to every
    // player at once.
    static bool IsSoundEffectMute();
    static void SetIsSoundEffectMute(bool mute);
    static bool IsBackgroundMute();
    static void SetIsBackgroundMute(bool mute);

    // Loops `clipResName` ("Sound/Music/bgm_home"), fading in from silence to `volume` (0..1)
    // over `fadeInDuration` seconds of game time. The clip already playing is left alone.
    static void PlayBackground(const std::string& clipResName, float volume, float fadeInDuration);
    // The background player while it plays, else none.
    static engine::AudioSource* GetBackground();
    static void StopBackground();

    // Plays `clipResName` once on a free player and returns its id; `delay` in seconds.
    static int PlayEffect(const std::string& clipResName);
    static int PlayEffect(const std::string& clipResName, float delay);
    static int PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume);
    // Playback position in seconds; 0 when the id is not registered.
    static float GetEffectTime(int id);
    static bool IsEffectPlaying(int id);
    static void StopEffect(int id);
    static void StopAllEffect();
    static engine::AudioSource* QueryEffect(int id);

    static Sound2D* _instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static engine::AudioSource* AddPlayer();
    void AdvanceFade();

    std::vector<int> mWaitRemoveList;
    // The running fade of the background volume.
    struct Fade {
        bool running = false;
        float from = 0, to = 0, duration = 0, elapsed = 0;
    } fade_;
};

}  // namespace game
