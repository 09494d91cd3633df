#pragma once
// Rectangle layout of UI objects. A UI object's transform carries anchors (fractions
// of the parent's rectangle), a pivot (fraction of its own), an anchored position
// (the pivot's offset from the anchor reference point, UI units) and a size delta
// (its size minus the anchors' span). The local position follows the anchored
// position and the other way round: whichever was changed last wins, and a parent
// that changes size moves its children with their anchors.
//
// Under a screen-space canvas, world units are screen pixels (origin bottom-left).
#include <array>

#include "engine/core/transform.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class RectTransformUtil {
  public:
    // Width and height in the object's own units (0 for objects without rectangle data).
    static Vector2 Size(const Transform* t);
    // The rectangle in local space, relative to the pivot.
    static UIRect LocalRect(const Transform* t);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    static std::array<Vector3, 4> WorldCorners(const Transform* t);
    // The anchor reference point in the parent's local space.
    static Vector2 AnchorReference(const Transform* t);

    static Vector2 GetAnchoredPosition(Transform* t);
    static void SetAnchoredPosition(Transform* t, Vector2 p);
    // Sets the size along an axis (0 x, 1 y) keeping the anchors.
    static void SetSizeWithCurrentAnchors(Transform* t, int axis, float size);
    static void SetSize(Transform* t, Vector2 size);
    // Stretches to the parent's rectangle with zero offsets.
    static void Stretch(Transform* t);

    // Reconciles the local and anchored positions of one object.
    static void Sync(Transform* t);
    // The same when the parent's size and pivot are known (zero size: no rectangle parent).
    static void Sync(Transform* t, Vector2 parentSize, Vector2 parentPivot);
    // Of a whole subtree, parents first.
    static void SyncTree(Transform* t);

    // A screen point (pixels, bottom-left origin) into the object's local plane.
    static Vector2 ScreenToLocal(const Transform* t, Vector2 screen);
    static bool ContainsScreenPoint(const Transform* t, Vector2 screen);
    // World-space axis-aligned bounds of the rectangle (screen pixels under a screen canvas).
    static UIRect ScreenRect(const Transform* t);
};

}  // namespace engine
