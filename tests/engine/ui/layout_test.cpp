#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_system.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using uitest::MakeCanvas;
using uitest::MakeRect;

void ExpectNear2(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(CanvasScaler, MatchesWidthOrHeightOnALogarithmicBlend) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    } cases[] = {
        {{540, 960}, 0.0f, 0.5f},  {{540, 960}, 1.0f, 0.5f},  {{1080, 1920}, 0.5f, 1.0f},
        {{1080, 960}, 0.0f, 1.0f}, {{1080, 960}, 1.0f, 0.5f}, {{1080, 960}, 0.5f, 0.70711f},
        {{0, 0}, 0.5f, 1.0f},
    };
    CanvasScaler s;
    for (const auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScale(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(RectLayout, CanvasCoversTheScreenAndRectsFollowAnchorsAndPivots) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    h.StepFrames(1);
    ExpectNear2(RectTransformUtil::Size(canvas->transform()), {1080, 1920});

    // Anchored to the top-right corner, pivot at its own top-right.
    GameObject* corner = MakeRect("corner", canvas->transform(), {-10, -20}, {100, 50});
    RectData& r = *corner->transform()->rect();
    r.anchorMin = r.anchorMax = r.pivot = Vector2(1.0f);
    h.StepFrames(1);
    const UIRect s = RectTransformUtil::ScreenRect(corner->transform());
    EXPECT_NEAR(s.xMax(), 540 - 5, 1e-3f);
    EXPECT_NEAR(s.yMax(), 960 - 10, 1e-3f);
    EXPECT_NEAR(s.width, 50, 1e-3f);
    EXPECT_NEAR(s.height, 25, 1e-3f);

    // Stretched between anchors: the size follows the parent.
    GameObject* band = MakeRect("band", canvas->transform(), {0, 0}, {-100, 40});
    band->transform()->rect()->anchorMin = {0, 0.5f};
    band->transform()->rect()->anchorMax = {1, 0.5f};
    ExpectNear2(RectTransformUtil::Size(band->transform()), {980, 40});
    GameObject* child = MakeRect("child", band->transform(), {0, 0}, {10, 10});
    child->transform()->rect()->anchorMin = child->transform()->rect()->anchorMax = {1, 0.5f};
    h.StepFrames(1);
    EXPECT_NEAR(child->transform()->localPosition().x, 490, 1e-3f);
    band->transform()->rect()->sizeDelta.x = -200;  // the parent shrinks: the child moves
    h.StepFrames(1);
    EXPECT_NEAR(child->transform()->localPosition().x, 440, 1e-3f);
}

TEST(RectLayout, LocalAndAnchoredPositionsFollowWhicheverChanged) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("panel", canvas->transform(), {0, 0}, {1080, 1920});
    panel->transform()->rect()->anchorMin = {0.5f, 0};
    panel->transform()->rect()->anchorMax = {0.5f, 0};
    h.StepFrames(1);
    // Anchor reference at the bottom centre of a 1080 x 1920 parent (pivot centred).
    EXPECT_NEAR(panel->transform()->localPosition().y, -960, 1e-3f);
    panel->transform()->SetLocalPosition({0, 0, 0});  // a tween moving the panel
    ExpectNear2(RectTransformUtil::GetAnchoredPosition(panel->transform()), {0, 960});
    RectTransformUtil::SetAnchoredPosition(panel->transform(), {5, 6});
    EXPECT_NEAR(panel->transform()->localPosition().y, -954, 1e-3f);
    panel->transform()->rect()->anchoredPosition = {7, 8};  // an animation writing the field
    h.StepFrames(1);
    EXPECT_NEAR(panel->transform()->localPosition().x, 7, 1e-3f);
}

TEST(LayoutGroups, ColumnRowAndGridPlaceChildrenWithPaddingAndSpacing) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* column = MakeRect("column", canvas->transform(), {0, 0}, {300, 600});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    v->childAlignment = TextAnchor::UpperCenter;
    std::vector<GameObject*> items;
    // GCC 12 sees an overlap in string's operator+ on a temporary that cannot be
    // (its bug 105329): silenced for this statement only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    for (int i = 0; i < 3; ++i)
        items.push_back(MakeRect("i" + std::to_string(i), column->transform(), {}, {100, 50}));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    items[1]->SetActive(false);  // inactive children take no place
    h.StepFrames(1);
    // Column top is +300; item 0 top at 300 - 20, item 2 right below it.
    EXPECT_NEAR(items[0]->transform()->localPosition().y, 300 - 20 - 25, 1e-3f);
    EXPECT_NEAR(items[2]->transform()->localPosition().y, 300 - 20 - 50 - 5 - 25, 1e-3f);
    EXPECT_NEAR(items[0]->transform()->localPosition().x, 0, 1e-3f);

    GameObject* grid = MakeRect("grid", canvas->transform(), {0, 0}, {400, 400});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 10};
    std::vector<GameObject*> cells;
    // GCC 12 sees an overlap in string's operator+ on a temporary that cannot be
    // (its bug 105329): silenced for this statement only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    for (int i = 0; i < 5; ++i)
        cells.push_back(MakeRect("c" + std::to_string(i), grid->transform()));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    h.StepFrames(1);
    EXPECT_EQ(g->Columns(5), 3);  // (400 + 10) / 110
    // Cell 4 is column 1 of row 1, from the top-left (-200, 200).
    EXPECT_NEAR(cells[4]->transform()->localPosition().x, -200 + 110 + 50, 1e-3f);
    EXPECT_NEAR(cells[4]->transform()->localPosition().y, 200 - 90 - 40, 1e-3f);
    ExpectNear2(RectTransformUtil::Size(cells[4]->transform()), {100, 80});
    auto* fit = grid->AddComponent<ContentSizeFitter>();
    (void)fit;
    h.StepFrames(1);
    EXPECT_NEAR(RectTransformUtil::Size(grid->transform()).y, 80 * 2 + 10, 1e-3f);
}

}  // namespace
