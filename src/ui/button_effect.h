#pragma once
// Sound and vibration feedback for clickable objects.
#include <string>

#include "engine/ui/button.h"

namespace game {

// On any clickable object: medium vibration on press, the click sound on click.
class ButtonEffect : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerClickHandler {
    RAILSHOT_COMPONENT(ButtonEffect, engine::Behaviour)
  public:
    bool NeedSoundEffect = true;
    bool NeedVibrateEffect = true;
    std::string SoundName = "click";

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void Visit(engine::FieldVisitor& v) override;
};

// A button that, when pressed, also vibrates (heavy) and plays its sound.
class ButtonInherit : public engine::Button {
    RAILSHOT_COMPONENT(ButtonInherit, engine::Button)
  public:
    bool NeedSoundEffect = true;
    bool NeedVibrateEffect = true;
    std::string SoundName = "click";

    void OnPointerDown(engine::PointerEventData& e) override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
