/*
 * Keeps a number within a range and shows it through anchors. Pointer input becomes a fraction of
 * the slider's area, then a value, and goes through Set, which limits it, redraws and notifies.
 * UpdateVisuals goes the other way, from value to fraction to the anchors of the fill and handle;
 * their positions follow when the rectangles are next synced.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Slider)

namespace {
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int Axis(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
}  // namespace

float Slider::normalizedValue() const {
    // Avoids dividing by zero for an empty range. A reversed range works: from 10 to 0, a value of
    // 4 gives -6 / -10 = 0.6.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::Set(float v, bool notify) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // The range or direction may have changed since the last draw, so an unchanged value is
        // still redrawn.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged(value_);
}

void Slider::UpdateVisuals() {
    const int a = Axis(direction);
    const float n = normalizedValue();
    if (Transform* f = fillRect.Get()) {
        RectData& r = f->EnsureRect();
        // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        r.anchorMin[a] = Reversed(direction) ? 1.0f - n : 0.0f;
        r.anchorMax[a] = Reversed(direction) ? 1.0f : n;
    }
    if (Transform* h = handleRect.Get()) {
        RectData& r = h->EnsureRect();
        const float p = Reversed(direction) ? 1.0f - n : n;
        r.anchorMin[a] = r.anchorMax[a] = p;
    }
}

void Slider::FromPointer(const PointerEventData& e) {
    // The fill's parent is used because the fill itself shrinks with the value and its anchors are
    // fractions of that parent.
    Transform* area = fillRect.Get() && fillRect->parent() ? fillRect->parent() : transform();
    const UIRect r = RectTransformUtil::LocalRect(area);
    const Vector2 local = RectTransformUtil::ScreenToLocal(area, e.position);
    const int a = Axis(direction);
    const float span = a == 0 ? r.width : r.height;
    if (span <= 0) return;
    float n = ((a == 0 ? local.x - r.x : local.y - r.y)) / span;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(direction) ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e);
}

void Slider::Awake() {
    Selectable::Awake();
    // Visit exposes value_ directly, so the range is applied here, with no notification.
    value_ = std::clamp(value_, std::min(minValue, maxValue), std::max(minValue, maxValue));
    UpdateVisuals();
}

void Slider::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("fillRect", fillRect)("handleRect", handleRect)("direction", direction)("minValue", minValue)(
        "maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value_);
}

}  // namespace engine
