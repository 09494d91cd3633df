#pragma once
// A button made of its canvas group: pressing dims it, releasing while still on it
// clicks; a drag off it lifts the press without a click.
#include "engine/core/callbacks.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"

namespace game {

class CustomButton : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IDragHandler {
    RAILSHOT_COMPONENT(CustomButton, engine::Behaviour)
  public:
    ED_Void onClick;
    bool NeedClickUpSound = true;
    engine::Ref<engine::CanvasGroup> mCanvasGroup;
    bool mTouched = false;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void Start() override;
    void OnEnable() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void Press();
    void ReleaseLook();
    void FadeTo(float alpha);
};

}  // namespace game
