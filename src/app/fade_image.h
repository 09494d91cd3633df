#pragma once
// A full-screen colour that covers the screen during a scene switch. It stands in for
// the UI toolkit's image until that exists; the loading scene fades its colour.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace game {

class FadeImage : public engine::Behaviour {
    RAILSHOT_COMPONENT(FadeImage, engine::Behaviour)
  public:
    engine::Color color = engine::Color::Black();  // RGBA, alpha 0 = invisible

    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("color", color);
    }
};

}  // namespace game
