/*
 * Checks the camera's conversions between world, viewport and screen, its rays, the choice of main
 * camera and loading from prefab JSON. Known projections come first with hand-computed numbers;
 * round trips then cover a tilted camera with an off-centre rectangle in both projection modes.
 * Viewport points run from 0 to 1 inside the camera's own rectangle, screen points are in pixels
 * with y upward, and z carries the depth in front of the camera.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/prefab.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"

using engine::Camera;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The tolerance applies to each component separately, so a failure names the axis that is off.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Camera* MakeCamera(const char* name, Vector3 pos, Vector3 euler) {
    auto* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles(euler);
    return g->AddComponent<Camera>();
}

TEST(Camera, KnownProjectionsOnAPortraitScreen) {
    engine::testing::Harness h;  // 540 x 960
    h.NewScene();
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    // The angle is vertical: at 90 degrees half the view height equals the depth, and half the
    // width is depth times aspect, 5.625 at depth 10.
    cam->fieldOfView = 90.0f;
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
    EXPECT_EQ(cam->pixelWidth(), 540);

    struct Case {
        Vector3 world, viewport;
    };
    const float a = 540.0f / 960.0f;
    // For the fourth case x is 5 * 0.5625 = 2.8125, half of the 5.625 half-width, which puts it at
    // 0.5 + 0.25 = 0.75.
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},       // straight ahead
        {{0, 10, 10}, {0.5f, 1.0f, 10}},      // top edge: tan(45) * 10
        {{-10 * a, -10, 10}, {0, 0, 10}},     // bottom-left corner
        {{5 * a, 0, 10}, {0.75f, 0.5f, 10}},  // x right is right on screen
        {{0, 0, -4}, {0.5f, 0.5f, -4}},       // behind: negative depth
    };
    for (const auto& c : cases) {
        ExpectVec(cam->WorldToViewportPoint(c.world), c.viewport);
        // The way back is checked just for points in front of the camera.
        if (c.viewport.z > 0) ExpectVec(cam->ViewportToWorldPoint(c.viewport), c.world);
    }
    // Viewport (0.5, 1) on 540 x 960 gives (270, 960), so the top edge has the largest y.
    ExpectVec(cam->WorldToScreenPoint({0, 10, 10}), {270, 960, 10});

    // A half-screen viewport: viewport points are relative to the camera's own rectangle.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    // The rectangle covers the right half, so its centre lies at 0.75 of the width, pixel 405.
    ExpectVec(cam->WorldToScreenPoint({0, 0, 10}), {540 * 0.75f, 480, 10});
    ExpectVec(cam->ScreenToViewportPoint({540 * 0.75f, 480, 3}), {0.5f, 0.5f, 3});
    // A rectangle reaching off screen is clipped to it.
    cam->rect = {0.5f, 0.5f, 1.0f, 1.0f};
    // From 0.5 the rectangle would reach 1.5; cut at 1 it keeps half of each side, 270 x 480.
    EXPECT_EQ(cam->pixelWidth(), 270);
    EXPECT_EQ(cam->pixelHeight(), 480);
}

TEST(Camera, RoundTripsAndRaysForPerspectiveAndOrthographic) {
    engine::testing::Harness h;
    h.NewScene();
    // Turned about all three axes, so a swapped axis or sign that a straight camera would hide
    // shows up here.
    Camera* cam = MakeCamera("cam", {3, 5, -8}, {20, 35, 10});
    cam->rect = {0.1f, 0.2f, 0.7f, 0.6f};
    const Vector3 points[] = {{0, 0, 0}, {4, 2, 6}, {-3, 7, 1}, {10, -2, 30}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 7.0f;
        for (const Vector3& p : points) {
            const Vector3 v = cam->WorldToViewportPoint(p);
            // Every sample must lie in front of the camera, or the round trip and the ray check
            // below would not apply.
            ASSERT_GT(v.z, 0.0f);
            ExpectVec(cam->ViewportToWorldPoint(v), p);
            const Vector3 s = cam->WorldToScreenPoint(p);
            ExpectVec(cam->ScreenToWorldPoint(s), p);
            // The ray through the screen point passes through the world point.
            const engine::Ray ray = cam->ScreenPointToRay({s.x, s.y});
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // This dot product is the distance along the ray only because the direction has unit
            // length, as just checked.
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0.0f);
            ExpectVec(ray.GetPoint(along), p, 2e-3f);
            // It starts on the near plane.
            EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane, 1e-3f);
            // Orthographic rays are parallel: they differ in origin, never in direction.
            if (ortho) ExpectVec(ray.direction, cam->transform()->forward(), 1e-5f);
        }
    }
}

TEST(Camera, MainAndDepthOrderFollowEnabledCameras) {
    engine::testing::Harness h;
    h.NewScene();
    EXPECT_EQ(Camera::main(), nullptr);
    // Created in the order 5, -1, 0, so the sorted list cannot match by creation order.
    Camera* ui = MakeCamera("ui", {}, {});
    ui->depth = 5;
    Camera* world = MakeCamera("world", {}, {});
    world->depth = -1;
    Camera* aim = MakeCamera("aim", {}, {});
    aim->depth = 0;
    EXPECT_EQ(Camera::main(), world);  // lowest depth without a marked main camera
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{world, aim, ui}));

    aim->mainCamera = true;
    // The mark beats depth: aim at 0 wins over world at -1.
    EXPECT_EQ(Camera::main(), aim);
    // A disabled camera loses its claim despite the mark, and a camera on an inactive object drops
    // out as well.
    aim->SetEnabled(false);
    EXPECT_EQ(Camera::main(), world);
    world->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
    aim->SetEnabled(true);
    engine::DestroyImmediate(ui->gameObject());
    // World is still inactive and ui destroyed, so only the re-enabled aim is left.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{aim}));
}

TEST(Camera, FieldsLoadFromPrefabJson) {
    engine::testing::Harness h;
    h.NewScene();
    // 4294967040 is 0xFFFFFF00, too large for a signed 32-bit integer, so the mask has to load as
    // unsigned.
    const auto json = engine::Json::parse(R"({"name": "Cam", "components": [{"type": "Camera",
        "fieldOfView": 35, "depth": 2, "cullingMask": 4294967040, "clearFlags": 2,
        "backgroundColor": "#102030", "rect": {"x": 0, "y": 0.5, "width": 1, "height": 0.5},
        "mainCamera": true}]})");
    auto prefab = engine::Prefab::FromJson(json, "cam.json", "cam");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->errors(), 0);
    Camera* cam = engine::Instantiate(*prefab)->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 35.0f);
    EXPECT_EQ(cam->cullingMask, 0xFFFFFF00u);
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
    // Green is the middle byte, 0x20 = 32, about 0.125 on the 0 to 1 scale.
    EXPECT_NEAR(cam->backgroundColor.g, 0x20 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cam->rect.y, 0.5f);
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
