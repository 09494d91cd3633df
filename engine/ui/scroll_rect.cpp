/*
 * Moves a content rectangle inside a view by drag, wheel, inertia or a normalised position.
 * UpdateBounds measures both rectangles in the view's local space; CalculateOffset then gives the
 * correction that closes a gap at an edge, so the bounds must be fresh before it is called. Drag
 * and wheel events move the content at once, while LateUpdate adds spring and inertia, derives the
 * velocity of a drag and reports changes against the last snapshot.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(ScrollRect)

namespace {
// Damps a pull past the edge so that it nears viewSize without reaching it: 100 units over a 200
// unit view show as (1 - 1 / 1.275) * 200, about 43. The sign of the overshoot is kept.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

Transform* ScrollRect::viewRect() const {
    Transform* v = viewport.Get();
    return v ? v : transform();
}

void ScrollRect::UpdateBounds() {
    Transform* view = viewRect();
    viewBounds_ = RectTransformUtil::LocalRect(view);
    Transform* c = content.Get();
    if (!c) {
        contentBounds_ = {};
        return;
    }
    // WorldCorners reads the local position, so a pending anchored change or a resized parent has
    // to be applied first.
    RectTransformUtil::Sync(c);
    const auto corners = RectTransformUtil::WorldCorners(c);
    Vector2 mn(1e30f), mx(-1e30f);
    for (const auto& w : corners) {
        const Vector3 l = view->InverseTransformPoint(w);
        mn = glm::min(mn, Vector2(l));
        mx = glm::max(mx, Vector2(l));
    }
    // Content smaller than the view sits where its pivot puts it.
    Vector2 size = mx - mn, centre = (mn + mx) * 0.5f;
    const Vector2 pivot = c->rect() ? c->rect()->pivot : Vector2(0.5f);
    const Vector2 excess = viewBounds_.size() - size;
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // With a 100 unit view, content from 40 to 100 and pivot 1, the centre moves from 70
            // to 50 and the size becomes 100, so the padding lies on the side away from the pivot.
            centre[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = viewBounds_.size()[a];
        }
    contentBounds_ = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Takes a move not yet made and returns what must be added to it. With a view of 0 to 100 and
// content of -50 to 150, a delta of 70 leaves a gap of 20 on the left, so x is -20. The padding in
// UpdateBounds keeps the content at least as large as the view, so one axis cannot have gaps at
// both ends.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.min() + delta, mx = contentBounds_.max() + delta;
    if (horizontal) {
        const float minOffset = viewBounds_.x - mn.x, maxOffset = viewBounds_.xMax() - mx.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = viewBounds_.y - mn.y, maxOffset = viewBounds_.yMax() - mx.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    Transform* c = content.Get();
    if (!c) return;
    const Vector2 cur = RectTransformUtil::GetAnchoredPosition(c);
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) {
        RectTransformUtil::SetAnchoredPosition(c, p);
        UpdateBounds();
    }
}

// Content from -50 to 250 in a view of 0 to 100 gives 50 / 200 = 0.25. An axis with nothing to
// scroll gives either 0 or 1.
Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        const float cs = contentBounds_.size()[a], vs = viewBounds_.size()[a];
        const float cmin = contentBounds_.min()[a], vmin = viewBounds_.min()[a];
        if (cs <= vs || std::fabs(cs - vs) < 0.001f)
            out[a] = vmin > cmin ? 1.0f : 0.0f;
        else
            out[a] = (vmin - cmin) / (cs - vs);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    Transform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    const float wantedMin = viewBounds_.min()[axis] - value * hidden;
    Vector3 lp = c->localPosition();
    const float newLocal = lp[axis] + wantedMin - contentBounds_.min()[axis];
    if (std::fabs(lp[axis] - newLocal) > 0.01f) {
        lp[axis] = newLocal;
        c->SetLocalPosition(lp);
        // The earlier UpdateBounds synced the content, so just the local position differs here and
        // Sync folds it into the anchored one.
        RectTransformUtil::Sync(c);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    // Measured in the view, which does not move with the content. OnDrag works from these two
    // starting values, so errors do not add up from event to event.
    pointerStartLocal_ = RectTransformUtil::ScreenToLocal(viewRect(), e.position);
    contentStart_ = RectTransformUtil::GetAnchoredPosition(content.Get());
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    const Vector2 local = RectTransformUtil::ScreenToLocal(viewRect(), e.position);
    UpdateBounds();
    Vector2 position = contentStart_ + (local - pointerStartLocal_);
    const Vector2 offset =
        CalculateOffset(position - RectTransformUtil::GetAnchoredPosition(content.Get()));
    // The offset first brings the content back to the edge; elastic movement then gives back a
    // damped part of the overshoot.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1;
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position =
        RectTransformUtil::GetAnchoredPosition(content.Get()) - delta * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        position +=
            CalculateOffset(position - RectTransformUtil::GetAnchoredPosition(content.Get()));
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnEnable() {
    // The next LateUpdate then takes a first snapshot without reporting it as a change.
    hasPrev_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0.0f);
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? RectTransformUtil::GetAnchoredPosition(content.Get()) : Vector2(0.0f);
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    Transform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2(0.0f));
    if (!dragging_ && dt > 0 && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f))) {
        const Vector2 current = RectTransformUtil::GetAnchoredPosition(c);
        Vector2 position = current;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                position[a] =
                    Mathf::SmoothDamp(current[a], current[a] + offset[a], speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at 0.135, a
                // velocity of 1000 is 135 after one second.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - current);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const Vector2 now = RectTransformUtil::GetAnchoredPosition(c);
        const Vector2 v = (now - prevPosition_) / dt;
        // A 0.02 second frame moves the velocity 20% towards the latest one; the cap keeps long
        // frames from overshooting it.
        velocity_ = glm::mix(velocity_, v, std::min(dt * 10.0f, 1.0f));
    }
    const Vector2 now = RectTransformUtil::GetAnchoredPosition(c);
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        now != prevPosition_) {
        const bool report = hasPrev_;
        // Saved before the callback, so a move made by a listener is noticed on the next
        // LateUpdate.
        UpdatePrevData();
        if (report) onValueChanged(normalizedPosition());
    }
}

void ScrollRect::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical)(
        "movementType", movementType)("elasticity", elasticity)("inertia", inertia)(
        "decelerationRate", decelerationRate)("scrollSensitivity", scrollSensitivity);
}

}  // namespace engine
