/*
 * Hooks three drag handlers onto a UGUIEvent when the widget wakes; they log the pointer, and the
 * first also records where the drag began.
 */
#include "src/shooting/easy_touch.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(EasyTouch)

void EasyTouch::SuperOnAwake() {
    if (engine::GameObject* c = engine::GameObject::Find("Canvas"))
        TheCanvas.Reset(c->GetComponent<engine::Canvas>());
    // Without an event source no handler is added, though the canvas has been looked up by then.
    UGUIEvent* e = sUGUIEvent.Get();
    if (!e) return;
    // The handler holds a Ref and checks it on each call, since the event source may outlive this
    // widget.
    engine::Ref<EasyTouch> self(this);
    e->onBeginDrag.Add([self](engine::PointerEventData& d) {
        EasyTouch* me = self.Get();
        if (!me) return;
        const engine::Transform* parent = me->transform()->parent();
        // StartPos is in the parent's space, while the log prints the raw screen position, so the
        // two can differ.
        me->StartPos =
            parent ? engine::RectTransformUtil::ScreenToLocal(parent, d.position) : d.position;
        engine::Log::Error("EasyTouch begin drag at {}, {}", d.position.x, d.position.y);
    });
    e->onDrag.Add([](engine::PointerEventData& d) {
        engine::Log::Error("EasyTouch drag at {}, {}", d.position.x, d.position.y);
    });
    e->onEndDrag.Add([](engine::PointerEventData& d) {
        engine::Log::Error("EasyTouch end drag at {}, {}", d.position.x, d.position.y);
    });
}

void EasyTouch::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("TheCanvas", TheCanvas)("Rect_Area", Rect_Area)("Rect_Rocker", Rect_Rocker)("sUGUIEvent",
                                                                                  sUGUIEvent);
}

}  // namespace game
