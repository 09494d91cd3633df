/*
 * Receives animation events by message name and passes them on: sound names to SampleSound2D,
 * vibration strengths to SKTools. Neither component keeps state, and the registered message
 * strings must match those in the clips.
 */
#include "src/shooting/animator_feedback.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/sk_tools.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AnimatorPlaySound)
RAILSHOT_REGISTER_COMPONENT(AnimatorPlayTaptic)

void AnimatorPlaySound::Messages(engine::MessageTable<AnimatorPlaySound>& m) {
    m.Add("PlaySound", &AnimatorPlaySound::PlaySound);
}

void AnimatorPlaySound::PlaySound(const std::string& soundName) {
    SampleSound2D::PlayEffect(soundName);
}

void AnimatorPlayTaptic::Messages(engine::MessageTable<AnimatorPlayTaptic>& m) {
    m.Add("PlayTaptic", &AnimatorPlayTaptic::PlayTaptic);
}

void AnimatorPlayTaptic::PlayTaptic(int taptic) {
    // The number comes from content, so it is checked before the cast to the enum.
    if (taptic < 0 || taptic > 2) {
        engine::Log::Error(
            "AnimatorPlayTaptic on \"{}\": no vibration {} (0 light, 1 medium, 2 heavy)",
            gameObject()->name(), taptic);
        return;
    }
    SKTools::TapticImpact(static_cast<SKTools::TapticImpactType>(taptic));
}

}  // namespace game
