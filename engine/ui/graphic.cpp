/*
 * Base behaviour of visible UI elements: it works out the final draw colour and tests screen
 * points against the element's rectangle.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Graphic)

Canvas* Graphic::canvas() const {
    return Canvas::Of(gameObject());
}

Color Graphic::DrawColor() const {
    Color c = color * tint;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    return RectTransformUtil::ContainsScreenPoint(transform(), screenPoint);
}

void Graphic::Awake() {
    // Gives the transform its rectangle data, which layout groups require of a child.
    transform()->EnsureRect();
}

void Graphic::Visit(FieldVisitor& v) {
    Super::Visit(v);
    // `tint` is left out, being run-time state of colour transitions.
    v("color", color)("raycastTarget", raycastTarget);
}

}  // namespace engine
