#pragma once
// A joystick stub: logs where a drag begins, moves and ends. No screen uses it.
#include "engine/ui/canvas.h"
#include "src/ui/effect_widget.h"
#include "src/ui/ugui_event.h"

namespace game {

class EasyTouch : public EffectWidget {
    RAILSHOT_COMPONENT(EasyTouch, EffectWidget)
  public:
    engine::Ref<engine::Canvas> TheCanvas;
    engine::Ref<engine::Transform> Rect_Area;
    engine::Ref<engine::Transform> Rect_Rocker;
    engine::Ref<UGUIEvent> sUGUIEvent;
    engine::Vector2 StartPos{0.0f};  // in the parent rectangle's coordinates

    void SuperOnAwake() override;
    void SuperOnStart() override {}
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
