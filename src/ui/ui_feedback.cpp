#include "src/ui/ui_feedback.h"

#include "engine/core/statics.h"
#include "src/platform/sample_sound_2d.h"

namespace game {

ED_Void_I& UIFeedback::ED_TapticImpact() {
    static ED_Void_I hook;
    static const bool reset = [] {
        engine::EngineStatics::OnReset([] { hook = nullptr; });
        return true;
    }();
    (void)reset;
    return hook;
}

void UIFeedback::Taptic(TapticImpactType type) {
    ED_TapticImpact()(static_cast<int>(type));
}

void UIFeedback::Sound(const std::string& key) {
    SampleSound2D::PlayEffect(key);
}

}  // namespace game
