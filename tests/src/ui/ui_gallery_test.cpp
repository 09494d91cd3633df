// Drives the UI gallery scene the way a player would and takes an offscreen picture.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "src/ui/ui_gallery.h"
#include "tests/engine/render/render_test_util.h"

namespace {

using namespace engine;
using game::GalleryPanel;
using game::UIGallery;

Vector2 Centre(engine::testing::Harness& h, const std::string& path) {
    GameObject* g = h.Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? RectTransformUtil::ScreenRect(g->transform()).center() : Vector2(0.0f);
}

TEST(UIGallery, TouchesOpenAndCloseEveryPanelTypeAndDriveTheWidgets) {
    engine::testing::Harness h;
    ASSERT_NE(h.LoadScene("UIGallery"), nullptr);
    h.StepFrames(2);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    auto* gallery = FindObjectOfType<UIGallery>();
    ASSERT_NE(gallery, nullptr);

    // Every open type, each closed with the next close type.
    for (int i = 0; i < 6; ++i) {
        h.Tap(Centre(h, "Gallery/Buttons/Open"));
        ASSERT_TRUE(gallery->mPanel) << i;
        Ref<GameObject> panel(gallery->mPanel->gameObject());
        h.StepSeconds(0.6f);
        EXPECT_EQ(gallery->mPanel->starts, 1);
        EXPECT_NEAR(panel->transform()->localPosition().y, 0.0f, 0.5f) << i;
        EXPECT_NEAR(panel->transform()->localScale().x, 1.0f, 0.01f) << i;
        h.Tap(Centre(h, "Gallery/Buttons/Close"));
        h.StepSeconds(0.6f);
        EXPECT_FALSE(panel) << i;
    }
    EXPECT_EQ(gallery->i_Opened, 6);
    EXPECT_EQ(gallery->i_Closed, 6);

    // The toggle row is exclusive.
    h.Tap(Centre(h, "Gallery/Toggles/T2"));
    EXPECT_TRUE(h.Find("Gallery/Toggles/T2")->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(h.Find("Gallery/Toggles/T0")->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(h.Find("Gallery/Toggles/T0/Check")->activeSelf());

    // The slider follows a drag to its right end.
    const UIRect bar = RectTransformUtil::ScreenRect(h.Find("Gallery/Slider")->transform());
    h.Drag({bar.x + 20, bar.center().y}, {bar.xMax() + 30, bar.center().y}, 6);
    EXPECT_FLOAT_EQ(h.Find("Gallery/Slider")->GetComponent<Slider>()->value(), 1.0f);

    // Dragging the list up shows later rows on recycled views.
    auto* list = gallery->sList.Get();
    const Vector2 listCentre = Centre(h, "Gallery/List");
    h.Drag(listCentre, listCentre + Vector2(0, 300), 10);
    h.StepSeconds(1.0f);
    int highest = 0;
    for (const auto& m : list->mlis_ModelData)
        highest = std::max(highest, m.dataIndex);
    EXPECT_GE(highest, list->mModelCount);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);

    // An offscreen picture with a panel open: the open button's orange shows.
    h.Tap(Centre(h, "Gallery/Buttons/Open"));
    h.StepSeconds(0.6f);
    RenderSystem* rs = RenderSystem::Current();
    ASSERT_NE(rs, nullptr);
    const Bitmap shot = rs->RenderNow();
    if (shot.empty()) GTEST_SKIP() << "no GL context for the picture";
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
    shot.SavePng(std::filesystem::path(RAILSHOT_BINARY_DIR) / "ui_gallery.png");
    const Vector2 b = Centre(h, "Gallery/Buttons/Open") + Vector2(70, 0);
    const Color32 px = shot.PixelAt(static_cast<int>(b.x), static_cast<int>(b.y));
    EXPECT_GT(px.r, 180);
    EXPECT_GT(px.r, px.b + 80);
}

// What a player sees and does beyond taps: the progress bar shows its track where it is
// not yet filled, the list's rows stay inside its frame, and the back key closes the open
// panel.
TEST(UIGallery, ProgressBarShowsItsTrackAndTheBackKeyClosesThePanel) {
    engine::testing::Harness h;
    ASSERT_NE(h.LoadScene("UIGallery"), nullptr);
    h.StepFrames(2);
    auto* gallery = FindObjectOfType<UIGallery>();
    ASSERT_NE(gallery, nullptr);
    h.Tap(Centre(h, "Gallery/Buttons/Open"));
    ASSERT_TRUE(gallery->mPanel);
    Ref<GameObject> panel(gallery->mPanel->gameObject());
    h.StepSeconds(0.6f);
    h.PressKey("escape");
    h.StepSeconds(0.6f);
    EXPECT_FALSE(panel);

    RenderSystem* rs = RenderSystem::Current();
    ASSERT_NE(rs, nullptr);
    const Bitmap shot = rs->RenderNow();
    if (shot.empty()) GTEST_SKIP() << "no GL context for the picture";
    const UIRect bar = RectTransformUtil::ScreenRect(h.Find("Gallery/Progress")->transform());
    const auto at = [&](float x, float y) {
        return shot.PixelAt(static_cast<int>(x), static_cast<int>(y));
    };
    const Color32 track = at(bar.x + bar.width * 0.9f, bar.center().y);
    const Color32 outside = at(bar.x + bar.width * 0.9f, bar.yMax() + 6);
    EXPECT_TRUE(track.r != outside.r || track.g != outside.g || track.b != outside.b)
        << "no track behind the unfilled part";
    // The list's rows are cut inside its frame: just above the frame's bottom edge, where
    // a row would run on, the frame's own inside shows, not a row's blue.
    const UIRect list = RectTransformUtil::ScreenRect(h.Find("Gallery/List")->transform());
    const Color32 edge = at(list.center().x, list.y + 4);
    EXPECT_FALSE(edge.b > edge.r + 100) << "a row runs over the frame's edge";
}

}  // namespace

namespace {

// Where a world point seen by a camera drawing into a texture shows on the screen,
// through the raw image that displays that texture.
Vector2 ThroughView(engine::testing::Harness& h, const std::string& camera, const std::string& view,
                    Vector3 world) {
    const Camera* cam = h.Find(camera)->GetComponent<Camera>();
    const Vector3 t = cam->WorldToScreenPoint(world);
    const UIRect r = RectTransformUtil::ScreenRect(h.Find(view)->transform());
    return {r.x + t.x / cam->pixelWidth() * r.width, r.y + t.y / cam->pixelHeight() * r.height};
}

Color32 PixelAt(const Bitmap& img, Vector2 p) {
    return img.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(UIGallery, ShowsATurningModelAndHealthBarsStandingInTheWorld) {
    engine::testing::Harness h;
    ASSERT_NE(h.LoadScene("UIGallery"), nullptr);
    h.StepFrames(2);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    Transform* crate = h.Find("GalleryStage/Crate")->transform();
    const float before = crate->eulerAngles().y;
    h.StepSeconds(0.5f);
    EXPECT_NEAR(Mathf::DeltaAngle(before, crate->eulerAngles().y), 20.0f, 1.0f);

    const Bitmap shot = RenderSystem::Current()->RenderNow();
    if (shot.empty()) GTEST_SKIP() << "no GL context for the picture";
    shot.SavePng(std::filesystem::path(RAILSHOT_BINARY_DIR) / "ui_gallery_views.png");

    // The crate's wood fills the middle of the model panel's view.
    const Vector2 model = Centre(h, "Gallery/Views/Model/View");
    const Color32 wood = PixelAt(shot, model);
    EXPECT_GT(wood.r, wood.g + 20) << wood;
    EXPECT_GT(wood.g, wood.b) << wood;
    // Around the crate the camera's clear is transparent: the navy panel shows.
    const UIRect view =
        RectTransformUtil::ScreenRect(h.Find("Gallery/Views/Model/View")->transform());
    const Color32 corner =
        shot.PixelAt(static_cast<int>(view.x + 6), static_cast<int>(view.yMax() - 6));
    EXPECT_LT(corner.r, 80) << corner;
    EXPECT_GT(corner.b, corner.r) << corner;

    // The bar over the figure in the open shows its green fill; the other figure's bar
    // is hidden where the wall stands in front of it and shows past the wall's edge.
    auto green = [](Color32 c) { return c.g > c.r + 40 && c.g > 120; };
    auto grey = [](Color32 c) {
        return std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16 && c.r > 100;
    };
    const Vector3 a = h.Find("GalleryStage/FigureA")->transform()->position();
    const Vector3 b = h.Find("GalleryStage/FigureB")->transform()->position();
    const std::string cam = "GalleryStage/WorldCamera", world = "Gallery/Views/World/View";
    const Color32 open = PixelAt(shot, ThroughView(h, cam, world, a + Vector3(-0.2f, 2.08f, 0)));
    const Color32 hidden = PixelAt(shot, ThroughView(h, cam, world, b + Vector3(-0.35f, 2.08f, 0)));
    const Color32 past = PixelAt(shot, ThroughView(h, cam, world, b + Vector3(0.2f, 2.08f, 0)));
    EXPECT_TRUE(green(open)) << open;
    EXPECT_TRUE(grey(hidden)) << hidden;
    EXPECT_TRUE(green(past)) << past;
}

}  // namespace
