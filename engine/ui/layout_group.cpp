/*
 * Computes positions and sizes for the children of columns, rows and grids, and fits a rectangle
 * to its content. Each group measures its children, finds the free space left inside the padding,
 * shifts the block by the alignment fraction and hands each child to Place, which writes the
 * rectangle data and syncs it. Measuring and placing walk the same filtered child list, so
 * inactive children and those without a rectangle take no room.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(LayoutGroup)
RAILSHOT_REGISTER_ABSTRACT_COMPONENT(HorizontalOrVerticalLayoutGroup)
RAILSHOT_REGISTER_COMPONENT(VerticalLayoutGroup)
RAILSHOT_REGISTER_COMPONENT(HorizontalLayoutGroup)
RAILSHOT_REGISTER_COMPONENT(GridLayoutGroup)
RAILSHOT_REGISTER_COMPONENT(ContentSizeFitter)

void LayoutGroup::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("padding", padding)("childAlignment", childAlignment);
}

int LayoutGroup::LayoutChildCount() const {
    int n = 0;
    ForLayoutChildren([&n](Transform*) { ++n; });
    return n;
}

void LayoutGroup::Place(Transform* child, float x, float y, Vector2 size) {
    RectData& r = child->EnsureRect();
    const Vector2 corner(0.0f, 1.0f);
    // Layout measures down from the top while anchored y grows upwards, hence the negation. A 100
    // x 40 child at (10, 20) with a centred pivot gets (10 + 50, -(20 + 20)) = (60, -40).
    const Vector2 at(x + size.x * r.pivot.x, -(y + size.y * (1.0f - r.pivot.y)));
    // A child already in place is left alone: the layout pass reconciles it next anyway.
    if (r.anchorMin == corner && r.anchorMax == corner && r.sizeDelta == size &&
        r.anchoredPosition == at && r.synced)
        return;
    // With both anchors on one point, `sizeDelta` is the full size rather than an offset from the
    // parent's.
    r.anchorMin = r.anchorMax = corner;
    r.sizeDelta = size;
    r.anchoredPosition = at;
    RectTransformUtil::Sync(child);
}

Vector2 LayoutGroup::AlignmentFraction() const {
    const int a = static_cast<int>(childAlignment);
    // Relies on the anchor values running in rows of three from the upper left: 5 gives column 2
    // and row 1, so (1, 0.5), the right edge at mid height.
    return {(a % 3) * 0.5f, (a / 3) * 0.5f};
}

void HorizontalOrVerticalLayoutGroup::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("spacing", spacing)("childControlWidth", childControlWidth)("childControlHeight",
                                                                  childControlHeight);
}

Vector2 HorizontalOrVerticalLayoutGroup::Preferred(bool vertical) const {
    float along = 0, across = 0;
    int count = 0;
    ForLayoutChildren([&](Transform* c) {
        const Vector2 s = RectTransformUtil::Size(c);
        along += vertical ? s.y : s.x;
        across = std::max(across, vertical ? s.x : s.y);
        ++count;
    });
    // Gaps lie only between children: three of height 30 with spacing 10 need 90 + 20 = 110, plus
    // padding.
    if (count > 0) along += spacing * static_cast<float>(count - 1);
    const float padAlong = vertical ? padding.top + padding.bottom : padding.left + padding.right;
    const float padAcross = vertical ? padding.left + padding.right : padding.top + padding.bottom;
    return vertical ? Vector2(across + padAcross, along + padAlong)
                    : Vector2(along + padAlong, across + padAcross);
}

void HorizontalOrVerticalLayoutGroup::Arrange(bool vertical) {
    const Vector2 size = RectTransformUtil::Size(transform());
    const Vector2 inner(size.x - padding.left - padding.right,
                        size.y - padding.top - padding.bottom);
    const Vector2 need = Preferred(vertical);
    const Vector2 frac = AlignmentFraction();
    // `need` already includes the padding, so the difference is pure free space. With 200
    // available, 110 needed and middle alignment, the first child starts 45 below the top padding.
    // Content that is too large makes this negative and spills over both ends when centred.
    float cursor = vertical ? padding.top + (size.y - need.y) * frac.y
                            : padding.left + (size.x - need.x) * frac.x;
    ForLayoutChildren([&](Transform* c) {
        Vector2 s = RectTransformUtil::Size(c);
        // Only the size across the line is stretched, so the length in `need` still holds. A
        // stretched child leaves no free space across, which cancels the alignment shift.
        if (vertical && childControlWidth) s.x = inner.x;
        if (!vertical && childControlHeight) s.y = inner.y;
        if (vertical) {
            Place(c, padding.left + (inner.x - s.x) * frac.x, cursor, s);
            cursor += s.y + spacing;
        } else {
            Place(c, cursor, padding.top + (inner.y - s.y) * frac.y, s);
            cursor += s.x + spacing;
        }
    });
}

int GridLayoutGroup::Columns(int count) const {
    if (count <= 0) return 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            const int rows = std::max(1, constraintCount);
            // Rounds up so that no child is left over: 7 children in 3 rows need 3 columns.
            return (count + rows - 1) / rows;
        }
        case Constraint::Flexible:
        default: {
            const float w = RectTransformUtil::Size(transform()).x - padding.left - padding.right;
            const float step = cellSize.x + spacing.x;
            // The last column has no gap after it, so one spacing is added to the width. With
            // width 320, cells of 100 and spacing 10, 330 / 110 gives 3 columns; 320 / 110 would
            // give only 2.
            const int cols = step > 0 ? static_cast<int>(std::floor((w + spacing.x) / step)) : 1;
            return std::clamp(cols, 1, count);
        }
    }
}

Vector2 GridLayoutGroup::PreferredSize() const {
    const int n = LayoutChildCount();
    // A fixed count above the number of children is cut down, so 3 children in a 5-column grid ask
    // for 3 columns. An empty grid counts as one column and no rows, which keeps the divisor above
    // zero.
    const int cols = std::min(Columns(n), std::max(n, 1));
    const int rows = n > 0 ? (n + cols - 1) / cols : 0;
    return {padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
    const int n = LayoutChildCount();
    // Without this return `cols` would be 0 and the row count would divide by it.
    if (n == 0) return;
    const int cols = std::min(Columns(n), n);
    const int rows = (n + cols - 1) / cols;
    const Vector2 size = RectTransformUtil::Size(transform());
    const Vector2 block(cols * cellSize.x + (cols - 1) * spacing.x,
                        rows * cellSize.y + (rows - 1) * spacing.y);
    const Vector2 frac = AlignmentFraction();
    const float x0 = padding.left + (size.x - padding.left - padding.right - block.x) * frac.x;
    const float y0 = padding.top + (size.y - padding.top - padding.bottom - block.y) * frac.y;
    int i = 0;
    ForLayoutChildren([&](Transform* c) {
        // Cells fill row by row: with 3 columns, child 4 lands in column 1 of row 1, counting from
        // 0.
        const int col = i % cols, row = i / cols;
        Place(c, x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y),
              cellSize);
        ++i;
    });
}

void GridLayoutGroup::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("cellSize", cellSize)("spacing", spacing)("constraint", constraint)("constraintCount",
                                                                          constraintCount);
}

void ContentSizeFitter::Fit() {
    const auto* lg = GetComponent<LayoutGroup>();
    if (!lg) return;
    // Both axes are measured before either is resized, so a flexible grid's height follows from
    // the width it had before this call.
    const Vector2 want = lg->PreferredSize();
    if (fitWidth) RectTransformUtil::SetSizeWithCurrentAnchors(transform(), 0, want.x);
    if (fitHeight) RectTransformUtil::SetSizeWithCurrentAnchors(transform(), 1, want.y);
}

void ContentSizeFitter::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("fitWidth", fitWidth)("fitHeight", fitHeight);
}

}  // namespace engine
