#pragma once
// The ears of the scene: each frame the audio system hears from this object's world pose.
// With several enabled, the first enabled one counts. The volume is global (0..1) and set
// to 0 while a full-screen ad shows.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Behaviour {
    RAILSHOT_COMPONENT(AudioListener, Behaviour)
  public:
    static float volume();
    static void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
