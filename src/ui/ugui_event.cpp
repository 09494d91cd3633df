/*
 * Turns the raw pointer events of an object into press, drag and click callbacks. UGUIEvent is the
 * relay, shared per object through Get; UGUIDrag hooks itself onto it in Awake and unhooks in
 * OnDestroy. In between, the press position and a moved flag carry the state from pointer down to
 * the click that follows.
 */
#include "src/ui/ugui_event.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

using engine::PointerEventData;
using engine::Vector2;

RAILSHOT_REGISTER_COMPONENT(UGUIEvent)
RAILSHOT_REGISTER_COMPONENT(UGUIDrag)

UGUIEvent* UGUIEvent::Get(engine::GameObject* g) {
    if (!g) return nullptr;
    auto* e = g->GetComponent<UGUIEvent>();
    return e ? e : g->AddComponent<UGUIEvent>();
}

Vector2 UGUIDrag::ToCanvas(Vector2 screen) const {
    engine::Canvas* c = engine::Canvas::Of(gameObject());
    // Without a canvas the point is given in the object's own local space instead.
    return engine::RectTransformUtil::ScreenToLocal(c ? c->transform() : transform(), screen);
}

void UGUIDrag::Awake() {
    relay_.Reset(UGUIEvent::Get(gameObject()));
    UGUIEvent* r = relay_.Get();
    r->onPointerDown.AddFor(this, [this](PointerEventData& e) {
        downAt_ = e.position;
        moved_ = false;
        Event_PointerDown(transform(), ToCanvas(e.position));
    });
    r->onBeginDrag.AddFor(this, [this](PointerEventData& e) {
        Event_BeginDraging(transform(), ToCanvas(e.position));
    });
    r->onDrag.AddFor(this, [this](PointerEventData& e) {
        // The flag sticks: a pointer pressed at (10, 10), dragged to (50, 10) and released back at
        // (10, 10) still gives no click.
        if (e.position != downAt_) moved_ = true;
        Event_Draging(transform(), ToCanvas(e.position));
        // Sent right after Event_Draging for the same step; the delta is passed on as it came, not
        // converted to canvas coordinates.
        Event_Draging3Param(transform(), ToCanvas(e.position), e.delta);
    });
    r->onEndDrag.AddFor(
        this, [this](PointerEventData& e) { Event_DragEnd(transform(), ToCanvas(e.position)); });
    r->onPointerUp.AddFor(this, [this](PointerEventData& e) {
        if (e.position != downAt_) moved_ = true;
    });
    r->onPointerClick.AddFor(this, [this](PointerEventData& e) {
        if (!moved_ && e.position == downAt_) Event_Click(transform(), ToCanvas(e.position));
    });
}

// The relay is shared with other listeners of the object: take back only ours.
void UGUIDrag::OnDestroy() {
    // The relay may be destroyed before this component, and then there is nothing to take back.
    if (UGUIEvent* r = relay_.Get()) {
        r->onPointerDown.RemoveObject(this);
        r->onBeginDrag.RemoveObject(this);
        r->onDrag.RemoveObject(this);
        r->onEndDrag.RemoveObject(this);
        r->onPointerUp.RemoveObject(this);
        r->onPointerClick.RemoveObject(this);
    }
}

}  // namespace game
