#pragma once
// Targets of animation events: a clip plays a sound of the sound table ("PlaySound") or a
// vibration ("PlayTaptic", 0 light, 1 medium, 2 heavy; throttled) at its frame.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class AnimatorPlaySound : public engine::Behaviour {
    RAILSHOT_COMPONENT(AnimatorPlaySound, engine::Behaviour)
  public:
    void PlaySound(const std::string& soundName);
    static void Messages(engine::MessageTable<AnimatorPlaySound>& m);
};

class AnimatorPlayTaptic : public engine::Behaviour {
    RAILSHOT_COMPONENT(AnimatorPlayTaptic, engine::Behaviour)
  public:
    // Out-of-range values are a content error: logged, no pulse.
    void PlayTaptic(int taptic);
    static void Messages(engine::MessageTable<AnimatorPlayTaptic>& m);
};

}  // namespace game
