/*
 * Runs the slider, item slider, toggle group, page view and button widgets inside a test harness.
 * Each test creates a harness and a new scene, builds a canvas with plain images and rects, adds
 * the widget and wires its public fields by hand. Control then passes to the harness, which steps
 * frames or seconds or sends touches, and the widget's public state is checked afterwards. Fields
 * and listeners are set before the step or call that uses them, so results from start-up are
 * caught too.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "src/ui/custom_button.h"
#include "src/ui/page_view.h"
#include "src/ui/ugui_slider.h"
#include "src/ui/ugui_toggle_group.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using namespace game;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::Screen;

TEST(UGUISlider, ValueCapsFillsAndWritesThePercentage) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* bar = MakeImage("bar", canvas->transform());
    GameObject* label = MakeRect("label", bar->transform());
    auto* s = bar->AddComponent<UGUISlider>();
    s->FillRect = bar->GetComponent<Image>();
    s->tx_Progress = label->AddComponent<Text>();
    // After this frame the image has become Filled, though the test itself sets no type.
    h.StepFrames(1);
    EXPECT_EQ(s->FillRect->type, Image::Type::Filled);
    struct Case {
        // The fill is progress / max, and the text drops the fraction of a percent: 0.456 gives
        // "45%", not 46. In the last row 12 is capped at 10, so the fill is 10 / 10 = 1.
        float max, value, progress, fill;
        const char* text;
    } cases[] = {
        {1, 0.456f, 0.456f, 0.456f, "45%"},
        {1, 2, 1, 1, "100%"},
        {10, 4, 4, 0.4f, "40%"},
        {10, 12, 10, 1, "100%"},
    };
    for (const auto& c : cases) {
        // The maximum goes first because the value is capped against it: with the old maximum of 1
        // still set, the third row's 4 would end up as 1.
        s->MaxValue = c.max;
        s->SetValue(c.value);
        EXPECT_FLOAT_EQ(s->Value(), c.progress);
        EXPECT_FLOAT_EQ(s->FillRect->fillAmount, c.fill);
        EXPECT_EQ(s->tx_Progress->text, c.text);
    }
}

TEST(UGUISlider, TweenAddTakesTweenSpeedSecondsPerUnitAndCallsBack) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    auto* s = MakeImage("bar", canvas->transform())->AddComponent<UGUISlider>();
    s->FillRect = s->GetComponent<Image>();
    h.StepFrames(1);
    s->SetValue(0.2f);
    int done = 0;
    s->TweenAdd(0.8f, [&] { ++done; });  // 0.6 * 3 = 1.8 s
    // 1.7 s stops just short of the 1.8 s end, where an even pace gives 0.2 + 1.7 / 3, about 0.77.
    // The next 0.15 s passes the end.
    h.StepSeconds(1.7f);
    EXPECT_EQ(done, 0);
    EXPECT_GT(s->Value(), 0.7f);
    h.StepSeconds(0.15f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(s->Value(), 0.8f);
    // A new tween kills the running one; values never step back against the travel.
    s->TweenAdd(0.5f);
    // No frame runs between the two calls, so the tween to 0.5 gets no time to move the value.
    // This one needs 0.1 * 3 = 0.3 s and brings the shared counter from 1 to 2.
    s->TweenAdd(0.9f, [&] { ++done; });
    h.StepSeconds(0.5f);
    EXPECT_GE(s->Value(), 0.8f);
    h.StepSeconds(0.1f);
    EXPECT_EQ(done, 2);
}

TEST(UGUIItemSlider, ShowsTheFirstValuePiecesAndNeverShrinks) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* bar = MakeRect("bar", canvas->transform());
    GameObject* model = MakeRect("piece", canvas->transform(), {}, {20, 20});
    MakeImage("sp_icon", model->transform());
    // The template is switched off, so a piece found active was switched on by the slider and did
    // not just copy the template's state.
    model->SetActive(false);
    auto* s = bar->AddComponent<UGUIItemSlider>();
    s->go_Model = model;
    s->MaxValue = 5;
    s->Value = 3;
    h.StepFrames(1);
    ASSERT_EQ(s->lis_FillRect.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(s->lis_FillRect[i]->gameObject()->activeSelf(), i < 3) << i;
    // FillRect follows the last piece shown, index Value - 1 = 2.
    EXPECT_EQ(s->FillRect.Get(), s->lis_FillRect[2].Get());
    s->Value = 9;  // capped at the maximum on the next frame
    h.StepFrames(1);
    EXPECT_EQ(s->Value, 5);
    // The lower maximum caps Value from 5 to 2 at once, without a frame, and the five pieces
    // already built stay in the list.
    s->UpdateMaxValue(2);
    EXPECT_EQ(s->lis_FillRect.size(), 5u);
    EXPECT_EQ(s->Value, 2);
}

TEST(UGUIToggleGroup, SetToggleCountBuildsNamedTogglesWithTheChosenOneOn) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* row = MakeRect("row", canvas->transform());
    auto* group = row->AddComponent<UGUIToggleGroup>();
    group->sToggleGroup = row->AddComponent<ToggleGroup>();
    std::vector<int> reported;
    // The listener is added before the toggles exist, so that the report made while they are being
    // built is recorded.
    group->ED_OnChangeToggle.Add([&](int n) { reported.push_back(n); });
    group->SetToggleCount(4, 2, [&](int i) {
        // Each object starts under the canvas as "made0", "made1" and so on; the group has to
        // rename it to its index and move it under the row.
        GameObject* g =
            MakeImage("made" + std::to_string(i), canvas->transform(), {i * 250.0f - 375, 0});
        g->AddComponent<Toggle>();
        return g;
    });
    ASSERT_EQ(group->lis_Item.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group->lis_Item[i]->gameObject()->name(), std::to_string(i));
        EXPECT_EQ(group->lis_Item[i]->transform()->parent(), row->transform());
        EXPECT_EQ(group->lis_Item[i]->isOn(), i == 2);
    }
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 2);
    // Rebuilding destroys the old toggles.
    group->SetToggleCount(2, 0, [&](int) {
        GameObject* g = MakeImage("again", canvas->transform());
        g->AddComponent<Toggle>();
        return g;
    });
    // No frame is stepped after the rebuild, so the four old toggles must have left the row by the
    // time the call returns.
    EXPECT_EQ(row->transform()->childCount(), 2);
    EXPECT_TRUE(group->lis_Item[0]->isOn());
}

TEST(PageView, PageCountsAndAreas) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeImage("view", canvas->transform(), {}, {500, 500});
    GameObject* content = MakeRect("content", view->transform(), {}, {1500, 500});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->transform();
    auto* pages = view->AddComponent<PageView>();
    std::vector<int> changes;
    pages->OnPageChange.Add([&](int p) { changes.push_back(p); });
    // Ten items at 2 by 2 a page need 10 / 4, rounded up, = 3 pages, numbered 0 to 2. The scroll
    // distance between neighbours is 1 / (3 - 1) = 0.5.
    pages->InitManager(10, {2, 2}, false, 5, false);
    EXPECT_EQ(pages->m_pageCount, 3);
    EXPECT_FLOAT_EQ(pages->m_pageAreaSize, 0.5f);
    EXPECT_EQ(pages->GetPageNum(), 2);  // clamped
    EXPECT_TRUE(scroll->enabled());
    pages->Paging(5);
    EXPECT_EQ(pages->GetPageNum(), 2);
    // The size of the step does not count, just its sign: -5 goes back one page, from 2 to 1.
    pages->Paging(-5);
    EXPECT_EQ(pages->GetPageNum(), 1);
    h.StepSeconds(1.0f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 0.002f);
    // The 2 comes from InitManager, as the listener was added before it; Paging(5) on the last
    // page reports nothing.
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
    // With a single page there is no distance to scroll, so the area is 0 and scrolling is turned
    // off.
    pages->InitManager(1, 0, false);
    EXPECT_FLOAT_EQ(pages->m_pageAreaSize, 0.0f);
    EXPECT_FALSE(scroll->enabled());
}

TEST(CustomButton, DraggedOffBeforeReleaseDoesNotClick) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* b = MakeImage("b", canvas->transform());
    // The icon reaches 25 units from the centre, so the drag at the end starts at 60, beside it,
    // and finishes on top of it.
    MakeImage("icon", b->transform(), {}, {50, 50});
    auto* button = b->AddComponent<CustomButton>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    h.StepFrames(1);
    h.TouchDown(Screen({0, 0}));
    h.StepSeconds(0.2f);
    EXPECT_TRUE(button->mTouched);
    EXPECT_NEAR(button->mCanvasGroup->alpha, 0.3f, 1e-4f);
    // Leaving the button drops the press while the finger is still down, so the later release has
    // nothing left to click.
    h.TouchMove(Screen({400, 0}));
    h.StepFrames(1);
    EXPECT_FALSE(button->mTouched);
    h.TouchUp(Screen({400, 0}));
    h.StepSeconds(0.2f);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(button->mCanvasGroup->alpha, 1.0f, 1e-4f);
    // Dragging within it (onto a child) keeps the press and clicks.
    h.Drag(Screen({60, 0}), Screen({0, 0}), 4);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
