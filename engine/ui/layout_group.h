#pragma once
// Layout groups place their active children in a column, a row or a grid inside the
// group's rectangle (less the padding), from the top-left, aligned by
// `childAlignment`. Children are anchored to the group's top-left corner.
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;  // UI units
    void Visit(FieldVisitor& v) { v("left", left)("right", right)("top", top)("bottom", bottom); }
};

class LayoutGroup : public Behaviour {
    RAILSHOT_COMPONENT(LayoutGroup, Behaviour)
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now (the UI system calls it during layout).
    virtual void SetLayout() {}
    // Space the children need, padding included, UI units.
    virtual Vector2 PreferredSize() const { return Vector2(0.0f); }
    void Visit(FieldVisitor& v) override;

  protected:
    // Calls f(Transform*) for each active child with a rectangle, in order.
    template <class F>
    void ForLayoutChildren(F&& f) const {
        const auto& kids = gameObject()->children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i]->activeSelf() && kids[i]->transform()->isRect()) f(kids[i]->transform());
    }
    int LayoutChildCount() const;
    // Puts a child's top-left corner at (x, y) measured down from the top-left, UI units.
    static void Place(Transform* child, float x, float y, Vector2 size);
    // 0, 0.5 or 1 for the alignment's horizontal and vertical parts (y from the top).
    Vector2 AlignmentFraction() const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    RAILSHOT_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
  public:
    float spacing = 0.0f;
    bool childControlWidth = false;  // stretch across to the inner width or height
    bool childControlHeight = false;
    void Visit(FieldVisitor& v) override;

  protected:
    void Arrange(bool vertical);
    Vector2 Preferred(bool vertical) const;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    RAILSHOT_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
  public:
    void SetLayout() override { Arrange(true); }
    Vector2 PreferredSize() const override { return Preferred(true); }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    RAILSHOT_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
  public:
    void SetLayout() override { Arrange(false); }
    Vector2 PreferredSize() const override { return Preferred(false); }
};

class GridLayoutGroup : public LayoutGroup {
    RAILSHOT_COMPONENT(GridLayoutGroup, LayoutGroup)
  public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows for the current children.
    int Columns(int count) const;
    void SetLayout() override;
    Vector2 PreferredSize() const override;
    void Visit(FieldVisitor& v) override;
};

// Sizes its own rectangle to the preferred size of the layout group on the object
// (along the axes asked for): lists that grow with their content.
class ContentSizeFitter : public Behaviour {
    RAILSHOT_COMPONENT(ContentSizeFitter, Behaviour)
  public:
    bool fitWidth = false;
    bool fitHeight = true;
    void Fit();
    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
