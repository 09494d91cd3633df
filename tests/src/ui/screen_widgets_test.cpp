/*
 * Exercises a drag pad, a safe area, a scrolling image and a waiting dialog on canvases made in
 * code or from the UICanva prefab. Taps and drags enter as screen points, which Screen() makes
 * from canvas units, and the drag events report canvas units again. The safe-area height and the
 * dialog instance are static, so the tests reset or hide them before they end.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "src/ui/screen_adapt.h"
#include "src/ui/ugui_event.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using namespace game;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::Screen;

TEST(UGUIDrag, ReportsInCanvasUnitsAndClicksOnlyWithoutMoving) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = MakeImage("pad", canvas->transform(), {0, 0}, {600, 600});
    auto* drag = pad->AddComponent<UGUIDrag>();
    std::vector<Vector2> downs;
    int clicks = 0, drags = 0;
    drag->Event_PointerDown.Add([&](Transform*, Vector2 p) { downs.push_back(p); });
    drag->Event_Click.Add([&](Transform*, Vector2) { ++clicks; });
    drag->Event_Draging.Add([&](Transform*, Vector2) { ++drags; });
    h.StepFrames(1);
    h.Tap(Screen({100, 50}));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_NEAR(downs[0].x, 100, 1e-3f);  // canvas units, from its centre
    EXPECT_NEAR(downs[0].y, 50, 1e-3f);
    EXPECT_EQ(clicks, 1);
    h.Drag(Screen({0, 0}), Screen({4, 0}), 2);  // under the threshold, but it moved
    EXPECT_EQ(clicks, 1);
    // This drag is long enough to raise drag events; the click count stays at the 1 from the tap.
    h.Drag(Screen({0, 0}), Screen({200, 0}), 5);
    EXPECT_GT(drags, 0);
    EXPECT_EQ(clicks, 1);
}

TEST(UGUIDrag, DestroyedTakesBackOnlyItsOwnListenersOfTheSharedRelay) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = MakeImage("pad", canvas->transform(), {0, 0}, {600, 600});
    auto* drag = pad->AddComponent<UGUIDrag>();
    int others = 0, dragDowns = 0;
    // Get returns the relay on the pad that UGUIDrag listens to as well, so this listener sits
    // beside the drag's own.
    UGUIEvent::Get(pad)->onPointerDown.Add([&](PointerEventData&) { ++others; });
    drag->Event_PointerDown.Add([&](Transform*, Vector2) { ++dragDowns; });
    h.StepFrames(1);
    h.Tap(Screen({0, 0}));
    EXPECT_EQ(others, 1);
    EXPECT_EQ(dragDowns, 1);
    // Only the component is destroyed; the pad and its relay stay, and so must the listener added
    // above.
    engine::Destroy(drag);
    h.StepFrames(1);
    h.Tap(Screen({0, 0}));
    EXPECT_EQ(others, 2);  // the other listener of the relay still hears presses
    EXPECT_EQ(UGUIEvent::Get(pad)->onPointerDown.Count(), 1);
}

TEST(SafeArea, LowersTheTopEdgeBelowTheNotchKeepingTheBottom) {
    // The drop is how far the top edge sinks from 960. With 900 it is 7, giving 953; with 950 it
    // is -18, which lifts the edge to 978, above the canvas. A height of -1 leaves the edge at
    // 960.
    struct Case {
        float safe, drop;
    } cases[] = {{-1, 0}, {900, 7}, {950, -18}};  // h = 30: 30 - 23; h = 5: 5 - 23
    for (const auto& c : cases) {
        engine::testing::Harness h;
        h.NewScene();
        // The height is static, so it is set before the component is added and first runs.
        SafeArea::safeAreaHeight = c.safe;
        GameObject* canvas = MakeCanvas("Canvas");
        GameObject* area = MakeRect("area", canvas->transform());
        RectTransformUtil::Stretch(area->transform());
        area->AddComponent<SafeArea>();
        h.StepFrames(1);
        const UIRect r = RectTransformUtil::LocalRect(area->transform());
        const Vector3 p = area->transform()->localPosition();
        // Position plus the rectangle's own edge gives the edge in the parent's space, whatever
        // the pivot is.
        EXPECT_NEAR(p.y + r.yMax(), 960 - c.drop, 1e-3f) << c.safe;
        EXPECT_NEAR(p.y + r.y, -960, 1e-3f) << c.safe;
        // Put back for later tests. The checks above are EXPECTs, so a failed one doesn't skip
        // this.
        SafeArea::safeAreaHeight = -1;
    }
}

TEST(RawImageMove, ScrollsTheTextureCoordinatesOnGameTime) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* bg = MakeRect("bg", canvas->transform(), {}, {800, 400});
    auto* raw = bg->AddComponent<RawImage>();
    auto* move = bg->AddComponent<RawImageMove>();
    move->VerticalSpeed = 2;
    move->HorizontalSpeed = 1;
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(move->width, 100.0f);  // first frame: width / 8
    h.StepSeconds(0.5f);
    // VerticalSpeed shows up in x and HorizontalSpeed in y: after 0.5 s they are -2 * 0.5 = -1 and
    // -1 * 0.5 = -0.5. The tolerance leaves room for a frame more or less.
    EXPECT_NEAR(raw->uvRect.x, -1.0f, 0.05f);
    EXPECT_NEAR(raw->uvRect.y, -0.5f, 0.03f);
    EXPECT_FLOAT_EQ(raw->uvRect.z, 80.0f);  // then width / 10 every frame
    EXPECT_FLOAT_EQ(raw->uvRect.w, 1.0f);
}

TEST(WaittingDialog, ShowsOnceFadesInAndHidesAway) {
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    h.StepFrames(1);
    WaittingDialog::Show();
    WaittingDialog::Show();
    ASSERT_NE(WaittingDialog::instance(), nullptr);
    EXPECT_EQ(FindObjectsOfType<WaittingDialog>().size(), 1u);
    h.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(WaittingDialog::instance()->mCanvasGroup->alpha, 1.0f);
    // Taken before Hide, because afterwards instance() is null and no longer leads to the object.
    Ref<GameObject> go(WaittingDialog::instance()->gameObject());
    WaittingDialog::Hide();
    h.StepSeconds(0.4f);
    EXPECT_FALSE(go);
    EXPECT_EQ(WaittingDialog::instance(), nullptr);
}

}  // namespace
