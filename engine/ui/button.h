#pragma once
// A button: a click (press and release on it without dragging away) calls `onClick`
// when it is interactable.
#include "engine/core/delegate.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
    RAILSHOT_COMPONENT(Button, Selectable)
  public:
    Delegate<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // As if clicked (keyboard, tests).
    void Press();
};

}  // namespace engine
