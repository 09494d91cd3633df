/*
 * Routes pointer events to UIFeedback, with sound and vibration switched independently:
 * ButtonEffect splits them between press and click, while ButtonInherit gives both on the press.
 */
#include "src/ui/button_effect.h"

#include "src/ui/ui_feedback.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ButtonEffect)
RAILSHOT_REGISTER_COMPONENT(ButtonInherit)

void ButtonEffect::OnPointerDown(engine::PointerEventData&) {
    if (NeedVibrateEffect) UIFeedback::Taptic(TapticImpactType::Medium);
}

void ButtonEffect::OnPointerClick(engine::PointerEventData&) {
    if (NeedSoundEffect) UIFeedback::Sound(SoundName);
}

void ButtonEffect::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("NeedSoundEffect", NeedSoundEffect)("NeedVibrateEffect", NeedVibrateEffect)("SoundName",
                                                                                  SoundName);
}

void ButtonInherit::OnPointerDown(engine::PointerEventData& e) {
    // The base class handles the press first, so the feedback is added to the button's own
    // behaviour and does not replace it.
    Button::OnPointerDown(e);
    if (NeedVibrateEffect) UIFeedback::Taptic(TapticImpactType::Heavy);
    if (NeedSoundEffect) UIFeedback::Sound(SoundName);
}

void ButtonInherit::Visit(engine::FieldVisitor& v) {
    // Visits the inherited fields too, ahead of the ones added here.
    Super::Visit(v);
    v("NeedSoundEffect", NeedSoundEffect)("NeedVibrateEffect", NeedVibrateEffect)("SoundName",
                                                                                  SoundName);
}

}  // namespace game
