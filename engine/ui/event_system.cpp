/*
 * Turns the touches of a frame and the queued scroll steps into calls on handler components of UI
 * objects. Process drives it: each touch updates its entry in `pointers_`, is cast against the UI
 * into the shared `hits_` buffer, then goes through Press, Move and DragStep, or DragStep and
 * Release, according to its phase. EnterExit keeps hover in step with the object under the
 * pointer, and Press, Move and Release call it. The entry carries press, drag and hover state from
 * one frame to the next, so Press must come before the other steps can send drag or click events.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/ui_system.h"

namespace engine {

EventSystem* EventSystem::current() {
    UISystem* ui = UISystem::Current();
    return ui ? &ui->events() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    // Layout is brought up to date first, so the cast tests current rectangles even when called in
    // the middle of a frame.
    ui_.UpdateLayout();
    return ui_.Raycast(screenPoint);
}

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Answers from the hover that the last EnterExit stored, without a new cast. Release clears
    // that hover, so a lifted finger gives false.
    return it != pointers_.end() && it->second.pointerEnter.Get() != nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Points into the map. It stays valid while other pointers come and go, until this pointer's
    // own entry is erased or Reset runs.
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetSelectedGameObject(GameObject* g) {
    if (selected_.Get() == g) return;
    BaseEventData e;
    // The old object hears OnDeselect while it is still the current selection; `selected_` changes
    // before the new one hears OnSelect. A null `g` just clears the selection.
    if (GameObject* old = selected_.Get())
        ExecuteEvents::Execute<IDeselectHandler>(old,
                                                 [&](IDeselectHandler& h) { h.OnDeselect(e); });
    selected_.Reset(g);
    if (g) ExecuteEvents::Execute<ISelectHandler>(g, [&](ISelectHandler& h) { h.OnSelect(e); });
}

void EventSystem::InjectScroll(Vector2 screenPoint, Vector2 delta) {
    scrolls_.push_back({screenPoint, delta});
}

void EventSystem::Reset() {
    // State is dropped silently: no exit, up, end-drag or deselect event is sent.
    pointers_.clear();
    scrolls_.clear();
    selected_.Reset();
}

void EventSystem::EnterExit(PointerEventData& p, GameObject* newEnter) {
    // With no old or no new object there is no shared path to keep, so everything still hovered
    // exits. This also covers an entered object that has since been destroyed, whose surviving
    // ancestors remain in `hovered`.
    if (!newEnter || !p.pointerEnter.Get()) {
        for (auto& h : p.hovered)
            if (GameObject* g = h.Get())
                ExecuteEvents::Execute<IPointerExitHandler>(
                    g, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        p.hovered.clear();
        if (!newEnter) {
            p.pointerEnter.Reset();
            return;
        }
    }
    if (p.pointerEnter.Get() == newEnter && newEnter) return;
    // The common ancestor keeps its hover; everything below it on the old path exits.
    GameObject* common = nullptr;
    // Finds the nearest shared ancestor. Going from C in A/B/C to D in A/D gives A: C and B exit,
    // D enters, and A hears nothing.
    for (GameObject* a = p.pointerEnter.Get(); a && !common; a = a->parentObject())
        for (GameObject* b = newEnter; b; b = b->parentObject())
            if (a == b) {
                common = a;
                break;
            }
    for (GameObject* a = p.pointerEnter.Get(); a && a != common; a = a->parentObject()) {
        ExecuteEvents::Execute<IPointerExitHandler>(
            a, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        // Dead references are swept out together with the object that just exited, so `hovered`
        // doesn't collect them.
        std::erase_if(p.hovered,
                      [a](const Ref<GameObject>& r) { return r.Get() == a || !r.Get(); });
    }
    p.pointerEnter.Reset(newEnter);
    // The path is taken before any handler runs (a handler may re-parent); it is kept in
    // place, so a finger sliding over rows makes no heap list.
    constexpr size_t kInPlace = 32;
    std::array<Ref<GameObject>, kInPlace> near;
    std::vector<Ref<GameObject>> far;
    size_t count = 0;
    for (GameObject* b = newEnter; b && b != common; b = b->parentObject(), ++count)
        if (count < kInPlace)
            near[count].Reset(b);
        else
            far.emplace_back(b);
    for (size_t i = 0; i < count; ++i) {
        GameObject* b = i < kInPlace ? near[i].Get() : far[i - kInPlace].Get();
        // An earlier enter handler may have destroyed this object, so each reference is looked up
        // again just before use.
        if (!b) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            b, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
        p.hovered.emplace_back(b);
    }
}

void EventSystem::Press(PointerEventData& p) {
    p.eligibleForClick = true;
    p.delta = Vector2(0.0f);
    p.dragging = false;
    p.useDragThreshold = true;
    // DragStep measures the drag threshold from this point, not from the previous frame's
    // position.
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    GameObject* over = p.currentObject();
    // Enter events go out before the down event, so a handler is hovered by the time it is
    // pressed.
    EnterExit(p, over);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // When nothing takes the down event, the click handler stands in as the pressed object;
    // without this, an element that handles only clicks could never match in Release.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Pressing elsewhere drops the selection; a selectable selects itself on its press.
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (selectHandler != selected_.Get()) SetSelectedGameObject(selectHandler);

    const float now = Time::unscaledTime();
    if (pressed && pressed == p.pointerPress.Get() && now - p.clickTime < 0.3f)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress.Reset(pressed);
    p.rawPointerPress.Reset(over);
    // The drag handler is fixed at press time and keeps the drag even when the pointer leaves it.
    // It is told now, before any threshold is passed, so it can still change `useDragThreshold`.
    p.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (GameObject* d = p.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Release(PointerEventData& p) {
    GameObject* over = p.currentObject();
    if (GameObject* pressed = p.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the same handler as the press. A drop is offered
    // only when no click was sent, and goes to what lies under the pointer, not to the dragged
    // object.
    if (p.pointerPress.Get() && p.pointerPress.Get() == clickHandler && p.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    } else if (p.pointerDrag.Get() && p.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(p); });
    }
    p.eligibleForClick = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    // `dragging` stays true through OnDrop and OnEndDrag and is cleared only afterwards.
    if (GameObject* d = p.pointerDrag.Get(); d && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag.Reset();
    // A lifted finger hovers nothing.
    EnterExit(p, nullptr);
}

void EventSystem::Move(PointerEventData& p) {
    EnterExit(p, p.currentObject());
}

void EventSystem::DragStep(PointerEventData& p) {
    GameObject* drag = p.pointerDrag.Get();
    if (!drag || !p.IsPointerMoving()) return;
    if (!p.dragging) {
        const Vector2 d = p.pressPosition - p.position;
        const float t = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 =
        // 100 and starts the drag; (6, 7) gives 85 and doesn't.
        if (!p.useDragThreshold || d.x * d.x + d.y * d.y >= t * t) {
            ExecuteEvents::Execute<IBeginDragHandler>(
                drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
            p.dragging = true;
        }
    }
    if (!p.dragging) return;
    // Dragging cancels the press (and its click) on another object.
    if (GameObject* pressed = p.pointerPress.Get(); pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
    }
    // Looked up again because the begin-drag or up handler may have destroyed the object. The step
    // that begins a drag also sends its first OnDrag.
    if (GameObject* d = p.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::Process() {
    for (auto& [id, p] : pointers_) {
        (void)id;
        p.used = false;
    }
    // The selected object is updated before any pointer event, and even when
    // `sendNavigationEvents` is false.
    if (GameObject* sel = selected_.Get()) {
        BaseEventData e;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
    if (!sendNavigationEvents) return;
    for (const Touch& t : Input::touches()) {
        PointerEventData& p = pointers_[t.fingerId];
        const bool began = t.phase == TouchPhase::Began;
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.pointerId = t.fingerId;
        // Must be computed before `position` is overwritten below, as it needs the previous
        // frame's position.
        p.delta = began ? Vector2(0.0f) : t.position - p.position;
        p.position = t.position;
        ui_.RaycastInto(t.position, hits_);
        p.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
        // Set after the cast result is copied, so a touch that hits nothing still carries its
        // screen position.
        p.pointerCurrentRaycast.screenPosition = t.position;
        // A touch that began and ended between two frames still presses first.
        if (began ||
            (ended && !p.eligibleForClick && !p.pointerPress.Get() && !p.pointerDrag.Get()))
            Press(p);
        if (!began && !ended) {
            Move(p);
            DragStep(p);
        } else if (ended) {
            // The last movement is handled before the release, so a drag that crosses the
            // threshold in its final frame still begins, and then ends properly.
            DragStep(p);
            Release(p);
        }
    }
    // Forget pointers whose touch is gone.
    std::erase_if(pointers_, [](const auto& kv) {
        // An ended touch keeps its entry for as long as Input still lists it.
        for (const Touch& t : Input::touches())
            if (t.fingerId == kv.first) return false;
        return true;
    });
    for (const Scroll& s : scrolls_) {
        // A temporary pointer carries the scroll, so finger state and hover are untouched. Steps
        // over no element are dropped.
        PointerEventData p;
        p.position = s.point;
        p.scrollDelta = s.delta;
        ui_.RaycastInto(s.point, hits_);
        if (hits_.empty()) continue;
        p.pointerCurrentRaycast = hits_.front();
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits_.front().gameObject,
                                                        [&](IScrollHandler& h) { h.OnScroll(p); });
    }
    scrolls_.clear();
}

}  // namespace engine
