#pragma once
// Pointer and selection events. A behaviour takes an event by deriving from its
// handler interface; the event system finds the handler on the object under the
// pointer or, failing that, on its nearest ancestor that has one.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

struct RaycastResult {
    GameObject* gameObject = nullptr;
    int sortingOrder = 0;  // of the canvas it was found on
    int depth = 0;         // draw order within its canvas (higher is on top)
    Vector2 screenPosition{0.0f};
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};       // screen pixels, origin bottom-left
    Vector2 delta{0.0f};          // since the last frame
    Vector2 pressPosition{0.0f};  // where it went down
    Vector2 scrollDelta{0.0f};
    float clickTime = 0.0f;  // real time of the last click
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // handlers of the potential drag may turn it off
    bool used = false;

    Ref<GameObject> pointerEnter;     // the handler object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press, handler or not
    Ref<GameObject> pointerDrag;      // the object taking the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    GameObject* currentObject() const { return pointerCurrentRaycast.gameObject; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Selection events carry only this.
struct BaseEventData {
    bool used = false;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class IUpdateSelectedHandler {
  public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class IMoveHandler {
  public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(BaseEventData& e) = 0;
};
class ISubmitHandler {
  public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};
class ICancelHandler {
  public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& e) = 0;
};

// Delivery: to the active, enabled behaviours of one object that implement H.
class ExecuteEvents {
  public:
    template <class H>
    static bool CanHandle(const GameObject* g) {
        if (!g) return false;
        for (const auto& c : g->components())
            if (Live<H>(c.get())) return true;
        return false;
    }
    // Calls fn(handler) on every handler of the object; true when there was one.
    template <class H, class F>
    static bool Execute(GameObject* g, F&& fn) {
        if (!Alive(g)) return false;
        // The handlers are found first, since a handler may change the component list;
        // a few fit in place, so delivering an event every frame makes no heap list.
        constexpr size_t kInPlace = 8;
        std::array<Ref<Component>, kInPlace> near;
        std::vector<Ref<Component>> far;
        size_t count = 0;
        for (const auto& c : g->components())
            if (Live<H>(c.get())) {
                if (count < kInPlace)
                    near[count].Reset(c.get());
                else
                    far.emplace_back(c.get());
                ++count;
            }
        const auto deliver = [&fn](const Ref<Component>& r) {
            if (Component* c = r.Get())
                if (H* h = Live<H>(c)) fn(*h);
        };
        for (size_t i = 0; i < std::min(count, kInPlace); ++i)
            deliver(near[i]);
        for (const auto& r : far)
            deliver(r);
        return count != 0;
    }
    // The object itself or its nearest ancestor with a handler.
    template <class H>
    static GameObject* GetEventHandler(GameObject* g) {
        for (; g; g = g->parentObject())
            if (CanHandle<H>(g)) return g;
        return nullptr;
    }
    // Executes on the nearest handler up the hierarchy; answers that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* g, F&& fn) {
        GameObject* target = GetEventHandler<H>(g);
        if (target) Execute<H>(target, std::forward<F>(fn));
        return target;
    }

  private:
    template <class H>
    static H* Live(Component* c) {
        if (!c || c->IsDestroyed()) return nullptr;
        H* h = dynamic_cast<H*>(c);
        if (!h) return nullptr;
        if (auto* b = ComponentAs<Behaviour>(c); b && !b->isActiveAndEnabled()) return nullptr;
        return h;
    }
};

}  // namespace engine
