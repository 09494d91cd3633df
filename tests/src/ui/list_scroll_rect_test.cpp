/*
 * Checks a scrolling list that shows many rows with a few reused views. The List fixture builds a
 * 500-high view over rows of 100, and each ED_UpdateItem call records which row a view was given.
 * The tests set the row count, move the content by hand and step a frame, after which views too
 * far from the centre have moved to the other end and been bound again. Looping lists also give
 * views row indexes outside the data and wrap them back.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "src/ui/list_scroll_rect.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using game::ListScrollRect;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::MakeRect;

struct List {
    engine::testing::Harness h;
    ListScrollRect* list = nullptr;
    ScrollRect* scroll = nullptr;
    std::map<int, int> bound;  // model index -> data index
    int binds = 0;
    List() {
        h.NewScene();
        GameObject* canvas = MakeCanvas("Canvas");
        GameObject* view = MakeImage("view", canvas->transform(), {}, {400, 500});
        GameObject* content = MakeRect("content", view->transform(), {}, {400, 500});
        RectData& r = *content->transform()->rect();
        // Anchors and pivot at the top left make the content's y position equal to the distance
        // scrolled down.
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.anchoredPosition = {0, 0};
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content->transform();
        scroll->horizontal = false;
        // Keeps the scroll rect from pulling the content back when a test moves it past its ends,
        // as with -151.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        list = content->AddComponent<ListScrollRect>();
        list->mScrollRect = scroll;
        list->CellSize = {400, 100};
        list->offsetMaxDown = 0;
        list->ED_UpdateItem.Add([this](int m, int d) {
            bound[m] = d;
            ++binds;
        });
        h.StepFrames(1);
        list->InitViewTran([&](int, int) {
            return MakeRect("item", content->transform(), {}, {400, 100})->transform();
        });
    }
    GameObject* View(int model) {
        return list->mlis_ModelData[static_cast<size_t>(model)].model->gameObject();
    }
    void ScrollTo(float y) {
        RectTransformUtil::SetAnchoredPosition(list->transform(), {0, y});
        h.StepFrames(1);
    }
};

TEST(ListScrollRect, APoolOfSevenViewsWrapsTheTopViewBelowTheLastOne) {
    List l;
    // Five rows of 100 fill the view and two more are kept as spares. The seven views cover 700,
    // so a view may be up to 350 from the centre before it moves.
    EXPECT_EQ(l.list->mModelCount, 7);
    EXPECT_FLOAT_EQ(l.list->HalfSpan(), 350.0f);
    l.list->ListViewTranCount(20);
    EXPECT_NEAR(RectTransformUtil::Size(l.list->transform()).y, 2000.0f, 1e-3f);
    EXPECT_EQ(l.bound[0], 0);
    EXPECT_EQ(l.bound[6], 6);
    EXPECT_NEAR(l.View(0)->transform()->localPosition().y, -50.0f, 1e-3f);
    // Row 0 has its centre at -50 and the view centre lies 250 below the top, so a scroll of 149
    // gives 149 - 50 + 250 = 349.
    l.ScrollTo(149);  // view 0 is 349 above the centre: stays
    EXPECT_EQ(l.list->mlis_ModelData[0].dataIndex, 0);
    l.ScrollTo(151);  // 351 above: moves below the last one
    EXPECT_EQ(l.list->mlis_ModelData[0].dataIndex, 7);
    EXPECT_EQ(l.bound[0], 7);
    // Row 7 has its centre at -(7 * 100 + 50) = -750.
    EXPECT_NEAR(l.View(0)->transform()->localPosition().y, -750.0f, 1e-3f);
    l.ScrollTo(0);  // back up: it returns to the top
    EXPECT_EQ(l.list->mlis_ModelData[0].dataIndex, 0);
    // The view centre is now 1650 down the content, and 350 either way spans 1300 to 2000. The row
    // centres inside are 1350 to 1950, rows 13 to 19.
    l.ScrollTo(1400);  // far down in one jump: several wraps, never past the data
    for (const auto& m : l.list->mlis_ModelData) {
        EXPECT_LT(m.dataIndex, 20);
        EXPECT_GE(m.dataIndex, 13);
    }
}

TEST(ListScrollRect, ViewsPastTheCountHideAndASmallerCountRebindsAll) {
    List l;
    l.list->ListViewTranCount(3);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(l.View(i)->activeSelf(), i < 3) << i;
    l.ScrollTo(300);  // scrolling does not bring hidden views back
    for (int i = 3; i < 7; ++i)
        EXPECT_FALSE(l.View(i)->activeSelf()) << i;

    List m;
    m.list->ListViewTranCount(10);
    // Cleared so that only the binds made by the second count are measured.
    m.binds = 0;
    m.list->ListViewTranCount(5);
    EXPECT_GE(m.binds, 7);  // every view re-bound
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.View(i)->activeSelf(), i < 5) << i;
}

TEST(ListScrollRect, LoopingListsWrapDataIndexesAroundAndCentre) {
    List l;
    l.list->isLoop = true;
    l.list->ListViewTranCount(5);
    l.ScrollTo(-151);  // pull down: the bottom view moves above the first row
    bool sawWrapped = false;
    for (const auto& m : l.list->mlis_ModelData) {
        // Five rows have to fill seven views, so a looping list shows some rows twice and hides no
        // view.
        EXPECT_TRUE(m.model->gameObject()->activeSelf());
        if (m.dataIndex < 0) {
            sawWrapped = true;
            // In C++ the remainder of a negative number is not positive, so 5 is added before the
            // second modulo: index -1 gives (-1 + 5) % 5 = 4, the last row.
            EXPECT_EQ(l.bound[m.modelIndex], ((m.dataIndex % 5) + 5) % 5);
        }
    }
    EXPECT_TRUE(sawWrapped);

    l.list->isCenter = true;
    l.ScrollTo(0);
    l.list->SetTargetPos(3);
    // The list moves to its target over several frames, so it gets two seconds to settle.
    l.h.StepSeconds(2.0f);
    // Cell 3's centre (350 down) sits on the view centre (250 down).
    EXPECT_NEAR(RectTransformUtil::GetAnchoredPosition(l.list->transform()).y, 100.0f, 1.0f);
}

}  // namespace
