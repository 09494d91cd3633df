// The harness acting as a player: UI elements touched by path, drags through a camera.
#include "engine/testing/harness.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/event_handlers.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using engine::testing::Harness;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::MakeRect;

struct Touches {
    int downs = 0, ups = 0, clicks = 0;
    float downAt = -1.0f, upAt = -1.0f;
    Vector2 where{-1.0f};
};

class TouchRecorder : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
  public:
    Touches seen;
    void OnPointerDown(PointerEventData& e) override {
        ++seen.downs;
        seen.downAt = Time::time();
        seen.where = e.position;
    }
    void OnPointerUp(PointerEventData&) override {
        ++seen.ups;
        seen.upAt = Time::time();
    }
    void OnPointerClick(PointerEventData&) override { ++seen.clicks; }
};

// Every screen point a finger was at, one per frame it was down.
class FingerTrail : public Behaviour {
  public:
    std::vector<Vector2> points;
    void Update() override {
        if (Input::touchCount() > 0) points.push_back(Input::GetTouch(0).position);
    }
};

// The canvas scales 1080 x 1920 UI units onto the 540 x 960 screen; "Buy" sits off-centre
// inside a moved panel, so a point taken in UI units or without the parent would miss.
struct Shop {
    TouchRecorder* buy = nullptr;
    TouchRecorder* close = nullptr;
};

Shop MakeShop(Harness& h) {
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas->transform(), {200, -300}, {600, 600});
    Shop shop;
    shop.buy =
        MakeImage("Buy", panel->transform(), {100, -200}, {160, 80})->AddComponent<TouchRecorder>();
    shop.close = MakeImage("Close", panel->transform(), {-200, 200}, {80, 80})
                     ->AddComponent<TouchRecorder>();
    return shop;
}

TEST(HarnessUI, TapsAnElementByPathAtItsScreenCentre) {
    Harness h;
    const Shop shop = MakeShop(h);
    // Not a frame since the UI was made: the tap still lands where a player sees it.
    ASSERT_TRUE(h.TapUI("Canvas/Panel/Buy"));
    EXPECT_EQ(shop.buy->seen.clicks, 1);
    EXPECT_EQ(shop.close->seen.downs, 0);
    // Centre: 270 + (200 + 100) / 2, 480 - (300 + 200) / 2 in pixels.
    EXPECT_NEAR(shop.buy->seen.where.x, 420.0f, 0.5f);
    EXPECT_NEAR(shop.buy->seen.where.y, 230.0f, 0.5f);
    ASSERT_TRUE(h.UIPoint("Canvas/Panel/Close"));
    EXPECT_NEAR(h.UIPoint("Canvas/Panel/Close")->x, 270.0f, 0.5f);
    EXPECT_NEAR(h.UIPoint("Canvas/Panel/Close")->y, 430.0f, 0.5f);
}

TEST(HarnessUI, PressHoldsTheFingerDownForTheTime) {
    Harness h;
    const Shop shop = MakeShop(h);
    ASSERT_TRUE(h.PressUI("Canvas/Panel/Buy", 0.5f));
    EXPECT_EQ(shop.buy->seen.downs, 1);
    EXPECT_EQ(shop.buy->seen.ups, 1);
    EXPECT_NEAR(shop.buy->seen.upAt - shop.buy->seen.downAt, 0.5f, 1.5f / 60.0f);
}

TEST(HarnessUI, AMissingOrHiddenElementIsAFailedTouchNotAStrayOne) {
    Harness h;
    const Shop shop = MakeShop(h);
    h.Find("Canvas/Panel/Close")->SetActive(false);
    for (const char* path : {"Canvas/Panel/Sell", "Canvas/Panel/Close"}) {
        EXPECT_FALSE(h.TapUI(path)) << path;
        EXPECT_FALSE(h.PressUI(path, 0.2f)) << path;
        EXPECT_TRUE(h.log().Contains(LogLevel::Error, path)) << path;
    }
    EXPECT_EQ(shop.buy->seen.downs + shop.close->seen.downs, 0);
}

// How far a world point lies from the ray a screen point casts.
float Miss(const Camera& camera, Vector2 screen, Vector3 world) {
    const Ray ray = camera.ScreenPointToRay(screen);
    const Vector3 d = glm::normalize(ray.direction);
    return glm::length(glm::cross(d, world - ray.origin));
}

TEST(HarnessWorld, DragsBetweenWorldPointsAsTheCameraSeesThem) {
    Harness h;
    h.NewScene();
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->SetPositionAndRotation({3, 2, -10},
                                             Quaternion(glm::radians(Vector3(10, -15, 0))));
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    auto* trail = GameObject::Create("Trail")->AddComponent<FingerTrail>();
    h.StepFrames(1);

    const Vector3 from{-1, 1, 4}, to{2, 0, 8};
    ASSERT_TRUE(h.DragWorld(*camera, from, to, 6));
    ASSERT_GE(trail->points.size(), 7u);
    EXPECT_LT(Miss(*camera, trail->points.front(), from), 0.01f);
    EXPECT_LT(Miss(*camera, trail->points.back(), to), 0.01f);
    EXPECT_GT(glm::length(trail->points.back() - trail->points.front()), 20.0f);

    trail->points.clear();
    EXPECT_FALSE(h.DragWorld(*camera, from, {3, 2, -20}));  // behind the camera
    EXPECT_TRUE(trail->points.empty());
}

}  // namespace
