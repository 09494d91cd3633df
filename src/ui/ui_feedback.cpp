/*
 * Forwards the widgets' vibration and sound requests to SKTools and SampleSound2D, keeping no
 * state itself.
 */
#include "src/ui/ui_feedback.h"

#include "src/platform/sample_sound_2d.h"
#include "src/shooting/sk_tools.h"

namespace game {

void UIFeedback::Taptic(TapticImpactType type) {
    SKTools::TapticImpact(type);
}

void UIFeedback::Sound(const std::string& key) {
    SampleSound2D::PlayEffect(key);
}

}  // namespace game
