#pragma once
// Base of the interactive elements: interactable (also gated by canvas groups above),
// and a colour tint on a target graphic for the normal, highlighted, pressed and
// disabled looks.
#include "engine/core/color.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    RAILSHOT_COMPONENT(Selectable, Behaviour)
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // none: the graphic on the same object
    bool tintColors = true;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Own flag and every canvas group above.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    State state() const;
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData&) override {}
    void OnDeselect(BaseEventData&) override {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

  protected:
    void ApplyTint();

  private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine
