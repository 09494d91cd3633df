/*
 * Turns anchors, pivot and size delta into sizes, corners and positions, and keeps the two forms
 * of the position, local and anchored, in agreement. Sizes are computed on demand by climbing the
 * parents, while positions are stored and go through Sync, which compares them with the values it
 * saved last time. Code that writes either position, or changes a parent's size, needs a later
 * Sync before the other form is current.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
Vector2 ParentSize(const Transform* t) {
    const Transform* p = t->parent();
    return p && p->isRect() ? RectTransformUtil::Size(p) : Vector2(0.0f);
}
}  // namespace

Vector2 RectTransformUtil::Size(const Transform* t) {
    if (!t || !t->rect()) return Vector2(0.0f);
    const RectData& r = *t->rect();
    // With a parent 200 wide, anchors 0.25 to 0.75 and a size delta of -20, the width is 200 * 0.5
    // - 20 = 80. ParentSize calls back into Size, so this recurses up to the first ancestor
    // without a rectangle.
    return ParentSize(t) * (r.anchorMax - r.anchorMin) + r.sizeDelta;
}

UIRect RectTransformUtil::LocalRect(const Transform* t) {
    if (!t || !t->rect()) return {};
    const Vector2 s = Size(t);
    const Vector2 p = t->rect()->pivot;
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

std::array<Vector3, 4> RectTransformUtil::WorldCorners(const Transform* t) {
    const UIRect r = LocalRect(t);
    std::array<Vector3, 4> c{Vector3(r.x, r.y, 0), Vector3(r.x, r.yMax(), 0),
                             Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.y, 0)};
    if (t)
        for (auto& v : c)
            v = t->TransformPoint(v);
    return c;
}

Vector2 RectTransformUtil::AnchorReference(const Transform* t) {
    if (!t || !t->rect()) return Vector2(0.0f);
    const RectData& r = *t->rect();
    const Transform* p = t->parent();
    if (!p || !p->isRect()) return Vector2(0.0f);
    const UIRect pr = LocalRect(p);
    const Vector2 anchor = r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot;
    return pr.min() + pr.size() * anchor;
}

void RectTransformUtil::Sync(Transform* t) {
    if (!t || !t->rect()) return;
    const Transform* p = t->parent();
    if (p && p->isRect())
        Sync(t, Size(p), p->rect()->pivot);
    else
        Sync(t, Vector2(0.0f), Vector2(0.0f));
}

void RectTransformUtil::Sync(Transform* t, Vector2 parentSize, Vector2 parentPivot) {
    if (!t || !t->rect()) return;
    RectData& r = *t->rect();
    // The anchor reference point, as AnchorReference finds it, from the parent's rectangle.
    const Vector2 anchor = r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot;
    // Both terms are fractions of the parent, so the result is already measured from its pivot:
    // size 200, anchor 1 and pivot 0.5 give 100.
    const Vector2 ref = parentSize * (anchor - parentPivot);
    const Vector3 lp = t->localPosition();
    const Vector2 local(lp.x, lp.y);
    Vector2 wanted = local;
    // An edited anchored position is tested first and so wins over a moved local one; a new
    // reference counts only when neither changed, and then the object moves with its anchors.
    if (!r.synced || r.anchoredPosition != r.syncedAnchored) {
        wanted = ref + r.anchoredPosition;
    } else if (local != r.syncedLocal) {
        r.anchoredPosition = local - ref;
    } else if (ref != r.syncedReference) {
        wanted = ref + r.anchoredPosition;
    }
    if (wanted != local) t->SetLocalPosition({wanted.x, wanted.y, lp.z});
    r.syncedAnchored = r.anchoredPosition;
    r.syncedLocal = wanted;
    r.syncedReference = ref;
    r.synced = true;
}

void RectTransformUtil::SyncTree(Transform* t) {
    if (!t) return;
    Sync(t);
    for (const auto& child : t->gameObject()->children())
        SyncTree(child->transform());
}

Vector2 RectTransformUtil::GetAnchoredPosition(Transform* t) {
    if (!t) return Vector2(0.0f);
    Sync(t);
    return t->rect() ? t->rect()->anchoredPosition : Vector2(0.0f);
}

void RectTransformUtil::SetAnchoredPosition(Transform* t, Vector2 p) {
    if (!t) return;
    // Absorbs a pending local move first. Otherwise, setting p to the last synced value would look
    // like no change, and the second Sync would take the local move instead.
    Sync(t);
    t->EnsureRect().anchoredPosition = p;
    Sync(t);
}

void RectTransformUtil::SetSizeWithCurrentAnchors(Transform* t, int axis, float size) {
    if (!t) return;
    RectData& r = t->EnsureRect();
    const Vector2 ps = ParentSize(t);
    const int a = axis == 0 ? 0 : 1;
    // For size 80 under a parent 200 wide with anchors 0.25 to 0.75, this stores 80 - 100 = -20.
    r.sizeDelta[a] = size - ps[a] * (r.anchorMax[a] - r.anchorMin[a]);
}

void RectTransformUtil::SetSize(Transform* t, Vector2 size) {
    SetSizeWithCurrentAnchors(t, 0, size.x);
    SetSizeWithCurrentAnchors(t, 1, size.y);
}

void RectTransformUtil::Stretch(Transform* t) {
    if (!t) return;
    Sync(t);
    RectData& r = t->EnsureRect();
    r.anchorMin = Vector2(0.0f);
    r.anchorMax = Vector2(1.0f);
    r.sizeDelta = Vector2(0.0f);
    r.anchoredPosition = Vector2(0.0f);
    Sync(t);
}

Vector2 RectTransformUtil::ScreenToLocal(const Transform* t, Vector2 screen) {
    if (!t) return screen;
    const Vector3 l = t->InverseTransformPoint({screen.x, screen.y, t->position().z});
    return {l.x, l.y};
}

bool RectTransformUtil::ContainsScreenPoint(const Transform* t, Vector2 screen) {
    return t && t->rect() && LocalRect(t).Contains(ScreenToLocal(t, screen));
}

UIRect RectTransformUtil::ScreenRect(const Transform* t) {
    const auto c = WorldCorners(t);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // A rotated or flipped rectangle has no fixed lowest corner, so all four are compared.
    for (const auto& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
