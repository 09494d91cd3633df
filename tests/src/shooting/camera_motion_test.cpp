/*
 * Runs the camera mover, the shaker, the bobbing object and the view outline in a stepped test
 * world and compares their transforms with values worked out by hand. Each test builds its own
 * harness and scene, so no state passes between them. The order inside a test matters: fields are
 * set before the first stepped frame, and later checks build on the position the earlier steps
 * left behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "src/shooting/camera_move.h"
#include "src/shooting/camera_view.h"
#include "src/shooting/shake_obj.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Compares axis by axis, so a failure shows which coordinate is off. The tolerance applies to each
// axis, not to the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraMove, WithoutATargetNothingMovesEvenOnTheFirstFrame) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* cam = GameObject::Create("Cam");
    cam->transform()->SetPosition({1, 2, 3});
    cam->AddComponent<CameraMove>();
    h.StepFrames(5);
    ExpectNear(cam->transform()->position(), {1, 2, 3});
}

TEST(CameraMove, PlacesOnXThenSwingsToItsClampedFollowPointOnZ) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({10, 0, 0});
    GameObject* cam = GameObject::Create("Cam");
    auto* m = cam->AddComponent<CameraMove>();
    m->Target.Reset(target->transform());
    m->TargetOffset = {0, 1, 0};
    // The oversized height tells two paths apart: Reach places the camera with the raw 20, while
    // following uses the clamped 10.
    m->Height = 20;  // above MaxHeight 10
    m->Distance = 5;
    m->Angle = 90;
    m->SmoothFactor = 2;
    h.StepFrames(1);
    // The first frame: Reach, then one smoothed step toward the follow point.
    m->OpenSmooth = false;
    // With smoothing off, Reach puts the camera 5 along the turned x axis: (10,1,0) + (0,20,0) +
    // (0,0,-5) = (10,21,-5).
    m->Reach();
    ExpectNear(cam->transform()->position(),
               Vector3(10, 1, 0) + Vector3(0, 20, 0) +
                   engine::AngleAxis(90, engine::Vec3::up) * Vector3(5, 0, 0));
    // Without smoothing one frame lands exactly on the follow point. The 90 degree turn takes
    // (0,0,5) to (5,0,0), so the goal is (15,11,0), and the camera looks from there at the target
    // plus its offset, (10,1,0).
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(m->_heigth, 10);
    const Vector3 goal =
        Vector3(10, 11, 0) + engine::AngleAxis(90, engine::Vec3::up) * Vector3(0, 0, 5);
    ExpectNear(cam->transform()->position(), goal);
    ExpectNear(cam->transform()->forward(), glm::normalize(Vector3(10, 1, 0) - goal));
    m->OpenSmooth = true;
    // The distance is clamped to 12 and stored back in the public field, so the new goal with the
    // target at the origin is (12,11,0).
    m->Distance = 30;  // written back clamped
    target->transform()->SetPosition({0, 0, 0});
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(m->Distance, 12);
    const Vector3 p = cam->transform()->position();
    EXPECT_GT(glm::distance(p, goal), 0.01f);  // moving, not there yet
    // Smoothing closes in on the goal gradually, so the test waits for a distance under 0.01
    // instead of counting frames.
    EXPECT_TRUE(h.StepUntil(
        [&] {
            return glm::distance(cam->transform()->position(),
                                 Vector3(0, 11, 0) + engine::AngleAxis(90, engine::Vec3::up) *
                                                         Vector3(0, 0, 12)) < 0.01f;
        },
        10));
}

TEST(ShakeObj, NeverStartedNeverMovesAndAfterAShakeIsBackExactly) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({1, 2, 3});
    auto* s = a->AddComponent<ShakeObj>();
    h.StepSeconds(1);
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    // The arguments are the duration, then the largest offset on x, y and z. A zero for z must
    // leave that axis untouched, which the loop checks exactly.
    s->ShakeCamera(0.5f, 0.2f, 0.3f, 0);
    bool moved = false;
    for (int i = 0; i < 25; ++i) {
        h.StepFrames(1);
        const Vector3 d = a->transform()->position() - Vector3(1, 2, 3);
        // Latched over the whole loop, since a single frame's offset proves little.
        moved = moved || d != Vector3(0);
        EXPECT_LE(std::abs(d.x), 0.2f + 1e-5f);
        EXPECT_LE(std::abs(d.y), 0.3f + 1e-5f);
        EXPECT_EQ(d.z, 0);
    }
    EXPECT_TRUE(moved);
    h.StepSeconds(0.2f);
    // Exact equality is intended: leftover rounding from adding and removing offsets would fail
    // here.
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    EXPECT_FALSE(s->isshakeCamera);
    // After the shake shakeTime reads 0.3, not the 0.5 passed in, so a finished shake leaves its
    // own duration behind.
    EXPECT_FLOAT_EQ(s->shakeTime, 0.3f);
    // Ended early it stays where it is.
    s->ShakeCamera(1, 0.5f, 0.5f, 0.5f);
    h.StepSeconds(0.1f);
    // Ending by hand does not restore the start position, unlike running out of time. The object
    // keeps its last offset.
    s->EndShakeCamera();
    const Vector3 held = a->transform()->position();
    h.StepSeconds(0.5f);
    EXPECT_EQ(a->transform()->position(), held);
}

TEST(Floating, BobsPlusMinusRadiusWithAPeriodOfAbout209Frames) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* a = GameObject::Create("A");
    a->transform()->SetLocalPosition({0, 5, 0});
    a->AddComponent<Floating>();
    float lo = 1e9f, hi = -1e9f;
    int lastTop = -1, period = 0;
    float prev = 0, prev2 = 0;
    // 450 frames hold more than two periods of 209, so at least two crests are seen and a gap
    // between them can be measured.
    for (int f = 0; f < 450; ++f) {
        h.StepFrames(1);
        const float y = a->transform()->localPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        // The first two frames are skipped because prev and prev2 still hold their zero start
        // values, which would look like a rise. The strict test on one side only makes two equal
        // samples at the top count as one crest.
        if (f >= 2 && prev > prev2 && prev >= y) {  // a crest at f - 1
            if (lastTop >= 0) period = (f - 1) - lastTop;
            lastTop = f - 1;
        }
        prev2 = prev;
        prev = y;
    }
    EXPECT_NEAR(lo, 5 - 0.8f, 1e-3f);
    EXPECT_NEAR(hi, 5 + 0.8f, 1e-3f);
    // Crests fall on whole frames, so the measured gap can be one frame off.
    EXPECT_NEAR(period, 209, 1);
}

TEST(CameraView, OutlinesTheViewOnlyWhileDebugDrawingIsOn) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<engine::Camera>();
    auto* v = cam->AddComponent<CameraView>();
    h.StepFrames(1);
    // The view finds the camera on its own object during the first frame; the test never assigns
    // it.
    EXPECT_EQ(v->theCamera.Get(), cam->GetComponent<engine::Camera>());
    engine::RenderSystem* rs = engine::RenderSystem::Current();
    ASSERT_NE(rs, nullptr);
    const auto corners = CameraView::GetCorners(v->theCamera.Get(), 10, 1, 0, 1);
    // The full view: top-left above and left of bottom-right, all 10 units ahead.
    EXPECT_LT(corners[0].x, corners[3].x);
    EXPECT_GT(corners[0].y, corners[3].y);
    for (const Vector3& c : corners)
        EXPECT_NEAR(c.z, 10, 1e-3f);
    rs->showDebug = false;
    // Update is called directly, so the line count read next belongs to this call and the flag set
    // just before it.
    v->Update();
    EXPECT_EQ(rs->debugLineCount(), 0u);
    rs->showDebug = true;
    v->Update();
    EXPECT_EQ(rs->debugLineCount(), 8u);
    rs->showDebug = false;
}

}  // namespace
}  // namespace game
