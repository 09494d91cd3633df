/*
 * Splits input handling into two layers. UGUIEvent receives the engine's handler calls and passes
 * each straight to the delegate of the matching name, interpreting nothing. UGUIDrag listens to
 * the relay on its own object and narrows it to presses, drags and clicks in canvas coordinates.
 * The relay has to exist before anyone subscribes, which is why UGUIDrag obtains it through Get.
 */
#pragma once
// Relays every pointer and selection event of its object to a multicast callback.
#include "engine/core/delegate.h"
#include "engine/ui/event_handlers.h"

namespace game {

// A further event needs three things here: its handler interface in this list, a delegate member,
// and an override that invokes it.
class UGUIEvent : public engine::Behaviour,
                  public engine::IBeginDragHandler,
                  public engine::ICancelHandler,
                  public engine::IDeselectHandler,
                  public engine::IDragHandler,
                  public engine::IDropHandler,
                  public engine::IEndDragHandler,
                  public engine::IInitializePotentialDragHandler,
                  public engine::IMoveHandler,
                  public engine::IPointerClickHandler,
                  public engine::IPointerDownHandler,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler,
                  public engine::IPointerUpHandler,
                  public engine::IScrollHandler,
                  public engine::ISelectHandler,
                  public engine::ISubmitHandler,
                  public engine::IUpdateSelectedHandler {
    RAILSHOT_COMPONENT(UGUIEvent, engine::Behaviour)
  public:
    using PointerEvent = engine::Delegate<engine::PointerEventData&>;
    using BaseEvent = engine::Delegate<engine::BaseEventData&>;
    // The event goes by reference, so a change one listener makes to it is seen by those called
    // after it.
    PointerEvent onBeginDrag, onDrag, onDrop, onEndDrag, onInitializePotentialDrag, onPointerClick,
        onPointerDown, onPointerEnter, onPointerExit, onPointerUp, onScroll;
    // onMove belongs to this group, so its listeners get no more than BaseEventData.
    BaseEvent onCancel, onDeselect, onMove, onSelect, onSubmit, onUpdateSelected;

    // Returns the relay of `g`, adding one when it has none; a null `g` gives null.
    static UGUIEvent* Get(engine::GameObject* g);

    void OnBeginDrag(engine::PointerEventData& e) override { onBeginDrag(e); }
    void OnCancel(engine::BaseEventData& e) override { onCancel(e); }
    void OnDeselect(engine::BaseEventData& e) override { onDeselect(e); }
    void OnDrag(engine::PointerEventData& e) override { onDrag(e); }
    void OnDrop(engine::PointerEventData& e) override { onDrop(e); }
    void OnEndDrag(engine::PointerEventData& e) override { onEndDrag(e); }
    void OnInitializePotentialDrag(engine::PointerEventData& e) override {
        onInitializePotentialDrag(e);
    }
    void OnMove(engine::BaseEventData& e) override { onMove(e); }
    void OnPointerClick(engine::PointerEventData& e) override { onPointerClick(e); }
    void OnPointerDown(engine::PointerEventData& e) override { onPointerDown(e); }
    void OnPointerEnter(engine::PointerEventData& e) override { onPointerEnter(e); }
    void OnPointerExit(engine::PointerEventData& e) override { onPointerExit(e); }
    void OnPointerUp(engine::PointerEventData& e) override { onPointerUp(e); }
    void OnScroll(engine::PointerEventData& e) override { onScroll(e); }
    void OnSelect(engine::BaseEventData& e) override { onSelect(e); }
    void OnSubmit(engine::BaseEventData& e) override { onSubmit(e); }
    void OnUpdateSelected(engine::BaseEventData& e) override { onUpdateSelected(e); }
};

// Presses, clicks and drags of its object as callbacks with its rectangle and the
// pointer in the canvas's local coordinates; a click only when the pointer did not
// move since it went down.
class UGUIDrag : public engine::Behaviour {
    RAILSHOT_COMPONENT(UGUIDrag, engine::Behaviour)
  public:
    using PointEvent = engine::Delegate<engine::Transform*, engine::Vector2>;
    // A drag step fires both Event_Draging and Event_Draging3Param, so a listener on both handles
    // the step twice.
    PointEvent Event_PointerDown, Event_BeginDraging, Event_Draging, Event_DragEnd, Event_Click;
    engine::Delegate<engine::Transform*, engine::Vector2, engine::Vector2>
        Event_Draging3Param;  // + delta

    void Awake() override;
    void OnDestroy() override;

  private:
    // Looks the canvas up on each call, so moving the object under another canvas needs no update
    // here.
    engine::Vector2 ToCanvas(engine::Vector2 screen) const;
    engine::Ref<UGUIEvent> relay_;
    // Screen position of the last press. It is compared exactly, so even the smallest shift rules
    // out the click.
    engine::Vector2 downAt_{0.0f};
    // Cleared only by a new press; set by a drag step or a release away from downAt_.
    bool moved_ = false;
};

}  // namespace game
