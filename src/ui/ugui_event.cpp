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
    return engine::RectTransformUtil::ScreenToLocal(c ? c->transform() : transform(), screen);
}

void UGUIDrag::Awake() {
    relay_.Reset(UGUIEvent::Get(gameObject()));
    UGUIEvent* r = relay_.Get();
    r->onPointerDown.Add([this](PointerEventData& e) {
        downAt_ = e.position;
        moved_ = false;
        Event_PointerDown(transform(), ToCanvas(e.position));
    });
    r->onBeginDrag.Add(
        [this](PointerEventData& e) { Event_BeginDraging(transform(), ToCanvas(e.position)); });
    r->onDrag.Add([this](PointerEventData& e) {
        if (e.position != downAt_) moved_ = true;
        Event_Draging(transform(), ToCanvas(e.position));
        Event_Draging3Param(transform(), ToCanvas(e.position), e.delta);
    });
    r->onEndDrag.Add(
        [this](PointerEventData& e) { Event_DragEnd(transform(), ToCanvas(e.position)); });
    r->onPointerUp.Add([this](PointerEventData& e) {
        if (e.position != downAt_) moved_ = true;
    });
    r->onPointerClick.Add([this](PointerEventData& e) {
        if (!moved_ && e.position == downAt_) Event_Click(transform(), ToCanvas(e.position));
    });
}

void UGUIDrag::OnDestroy() {
    if (UGUIEvent* r = relay_.Get()) {
        r->onPointerDown.Clear();
        r->onBeginDrag.Clear();
        r->onDrag.Clear();
        r->onEndDrag.Clear();
        r->onPointerUp.Clear();
        r->onPointerClick.Clear();
    }
}

}  // namespace game
