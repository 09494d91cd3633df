#pragma once
// The event system: turns touches (the mouse is the first finger) into pointer events
// on UI elements. A pointer cast tests every canvas from the top sort order down and,
// within a canvas, the graphics from the last drawn back; it skips graphics that are
// not pointer targets, lie outside their masks, or sit under a canvas group that lets
// input through. The top element takes the press; a drag starts once the pointer has
// moved `pixelDragThreshold` pixels from where it went down.
#include <map>
#include <vector>

#include "engine/ui/event_handlers.h"

namespace engine {

class UISystem;

class EventSystem {
  public:
    explicit EventSystem(UISystem& ui) : ui_(ui) {}

    // The running engine's event system, or none.
    static EventSystem* current();

    // Screen pixels; usually 10 on a 540 x 960 window.
    int pixelDragThreshold = 10;
    // False ignores all pointer input (touches still reach game code through Input).
    bool sendNavigationEvents = true;

    // Every element under the point, top first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The top element under the point, or none.
    GameObject* RaycastTop(Vector2 screenPoint);
    // A pointer (finger id) that is over a UI element right now.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    const PointerEventData* pointer(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* g);

    // A mouse-wheel step at a screen point (scroll lines; +y scrolls up).
    void InjectScroll(Vector2 screenPoint, Vector2 delta);

    // One frame of input (the UI system calls it at the frame start).
    void Process();
    void Reset();

  private:
    void Press(PointerEventData& p);
    void Release(PointerEventData& p);
    void Move(PointerEventData& p);
    void DragStep(PointerEventData& p);
    void EnterExit(PointerEventData& p, GameObject* newEnter);

    UISystem& ui_;
    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    struct Scroll {
        Vector2 point, delta;
    };
    std::vector<Scroll> scrolls_;
    std::vector<RaycastResult> hits_;  // reused by every cast of a frame
};

}  // namespace engine
