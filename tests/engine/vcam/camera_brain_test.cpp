#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/virtual_camera.h"

using engine::BlendStyle;
using engine::CameraBrain;
using engine::GameObject;
using engine::Vector3;
using engine::VirtualCamera;

namespace {

// Stands in for the render camera: the brain fills its lens.
class FakeLens : public engine::Behaviour {
    RAILSHOT_COMPONENT(FakeLens, engine::Behaviour)
  public:
    // No camera in these tests has a field of view of 1, so a matching value can only have been
    // written by the brain.
    float fieldOfView = 1.0f;
    // Exposes the lens value by name, which lets engine code reach it without knowing this type.
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("fieldOfView", fieldOfView);
    }
};
RAILSHOT_REGISTER_COMPONENT(FakeLens);

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class Brain : public ::testing::Test {
  protected:
    Brain() {
        h.NewScene();
        auto* main = GameObject::Create("MainCamera");
        lens = main->AddComponent<FakeLens>();
        brain = main->AddComponent<CameraBrain>();
        // Linear over one second makes progress equal to frames / 60, which is what the midpoint
        // checks count on.
        brain->defaultBlend = {BlendStyle::Linear, 1.0f};
    }
    // The shared default priority makes cameras tie, so the one enabled last wins unless a test
    // passes another value.
    VirtualCamera* Cam(const std::string& name, Vector3 at, float yaw, float fov,
                       int priority = 10) {
        auto* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        g->transform()->SetEulerAngles({0, yaw, 0});
        auto* c = g->AddComponent<VirtualCamera>();
        c->fieldOfView = fov;
        c->priority = priority;
        return c;
    }
    Vector3 At() const { return brain->transform()->position(); }
    float Yaw() const { return brain->transform()->eulerAngles().y; }
    engine::testing::Harness h;
    CameraBrain* brain = nullptr;
    FakeLens* lens = nullptr;
};

TEST_F(Brain, TakesTheHighestPriorityAndTheLatestAmongEquals) {
    auto* a = Cam("A", {1, 2, 3}, 30, 50);
    h.StepFrames(1);  // the first live camera is a cut
    ExpectNear(At(), {1, 2, 3});
    EXPECT_NEAR(Yaw(), 30, 1e-3f);
    EXPECT_FLOAT_EQ(brain->fieldOfView(), 50);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 50);
    EXPECT_EQ(brain->liveCamera(), a);

    auto* low = Cam("Low", {9, 9, 9}, 0, 10, 5);
    // Several frames pass to show that a newer camera of lower priority, 5 against 10, does not
    // take over.
    h.StepFrames(5);
    EXPECT_EQ(brain->liveCamera(), a);
    auto* b = Cam("B", {0, 0, 0}, 0, 60);  // same priority, enabled later
    h.StepFrames(1);
    // The incoming camera counts as live from the first frame of its blend, so one step is enough
    // here.
    EXPECT_EQ(brain->liveCamera(), b);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);  // enabled again: now the latest
    h.StepFrames(1);
    EXPECT_EQ(brain->liveCamera(), a);
    low->priority = 20;
    h.StepFrames(1);
    EXPECT_EQ(brain->liveCamera(), low);
}

// After 30 of 60 frames x is halfway from 0 to 10, yaw halfway from 0 to 90, and the field of view
// halfway from 60 to 40.
TEST_F(Brain, BlendMidpointLiesHalfwayInPoseAndLens) {
    auto* a = Cam("A", {0, 0, 0}, 0, 60);
    h.StepFrames(2);
    a->gameObject()->SetActive(false);
    auto* b = Cam("B", {10, 0, 0}, 90, 40);
    h.StepFrames(30);  // half of the 1 s blend
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-3f);
    ExpectNear(At(), {5, 0, 0});
    EXPECT_NEAR(Yaw(), 45, 0.05f);
    EXPECT_NEAR(lens->fieldOfView, 50, 1e-2f);
    // 30 + 31 frames is one more than the blend lasts, so it has surely ended.
    h.StepFrames(31);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(At(), {10, 0, 0});
    EXPECT_FLOAT_EQ(lens->fieldOfView, 40);
    // Moving the live camera moves the real one.
    b->transform()->SetPosition({10, 4, 0});
    h.StepFrames(1);
    ExpectNear(At(), {10, 4, 0});
}

TEST_F(Brain, PairBlendsOverrideTheDefault) {
    // Each entry names the outgoing camera, the incoming one and the blend; "*" matches any
    // outgoing camera.
    brain->customBlends = {{"A", "B", {BlendStyle::Cut, 0}}, {"*", "C", {BlendStyle::Linear, 2}}};
    EXPECT_EQ(brain->BlendFor(nullptr, nullptr).time, 1.0f);
    auto* a = Cam("A", {0, 0, 0}, 0, 60);
    h.StepFrames(1);
    a->gameObject()->SetActive(false);
    auto* b = Cam("B", {10, 0, 0}, 0, 60);
    h.StepFrames(1);
    // With the default blend x would be only about 0.17 after one frame.
    ExpectNear(At(), {10, 0, 0});  // cut
    b->gameObject()->SetActive(false);
    Cam("C", {10, 0, 20}, 0, 60);
    h.StepFrames(60);  // half of its 2 s
    // B to C covers 20 in z over 120 frames, so 60 frames give 10; the one-second default would
    // already be at 20.
    ExpectNear(At(), {10, 0, 10});
}

TEST_F(Brain, InterruptedBlendStartsFromTheViewOfTheMoment) {
    auto* a = Cam("A", {0, 0, 0}, 0, 60);
    h.StepFrames(1);
    a->gameObject()->SetActive(false);
    auto* b = Cam("B", {10, 0, 0}, 0, 60);
    h.StepFrames(30);
    ExpectNear(At(), {5, 0, 0});
    b->gameObject()->SetActive(false);
    Cam("C", {5, 0, 10}, 0, 60);
    h.StepFrames(30);
    // The second blend leaves from (5, 0, 0), where the first was cut short. Starting from B's own
    // position would give x = 7.5 here.
    ExpectNear(At(), {5, 0, 5});
}

TEST_F(Brain, GameTimeDrivesTheBlendUnlessTimeScaleIsIgnored) {
    auto* a = Cam("A", {0, 0, 0}, 0, 60);
    h.StepFrames(1);
    engine::Time::SetTimeScale(0.0f);
    a->gameObject()->SetActive(false);
    Cam("B", {10, 0, 0}, 0, 60);
    h.StepFrames(30);
    // At time scale 0 the blend has begun but gains nothing, so the next 30 frames count from its
    // start and reach exactly half.
    ExpectNear(At(), {0, 0, 0});
    brain->ignoreTimeScale = true;
    h.StepFrames(30);
    ExpectNear(At(), {5, 0, 0});
    // The scale is set through a static call, not on the harness, so it is put back to 1 at the
    // end.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Brain, WithNothingLiveTheCameraHoldsItsPose) {
    auto* a = Cam("A", {3, 0, 0}, 0, 60);
    h.StepFrames(1);
    a->gameObject()->SetActive(false);
    h.StepFrames(5);
    EXPECT_EQ(brain->liveCamera(), nullptr);
    ExpectNear(At(), {3, 0, 0});
}

TEST(BrainOnRenderCamera, FillsTheCamerasLensAndNotAVirtualOne) {
    engine::testing::Harness h;
    h.NewScene();
    auto* g = GameObject::Create("MainCamera");
    auto* camera = g->AddComponent<engine::Camera>();
    auto* stray = g->AddComponent<VirtualCamera>();
    // The extra virtual camera shares the object and also has a fieldOfView; the low priority lets
    // the other shot win, and its 70 must stay untouched.
    stray->priority = -1;
    stray->fieldOfView = 70;
    g->AddComponent<CameraBrain>();
    auto* shot = GameObject::Create("CM_Shot")->AddComponent<VirtualCamera>();
    shot->fieldOfView = 25;
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 25);
    EXPECT_FLOAT_EQ(stray->fieldOfView, 70);
}

TEST(CameraBlend, EasesKeepTheirEndsAndShape) {
    struct Case {
        BlendStyle style;
        float t, want;
    };
    // EaseIn is past halfway at 0.5 while HardIn is still at a quarter, so the two are not
    // stronger and weaker forms of one curve. The last rows pin the limits: Cut is complete even
    // at 0, and times outside 0 to 1 are clamped.
    const Case cases[] = {
        {BlendStyle::Linear, 0.25f, 0.25f},       {BlendStyle::EaseInOut, 0.5f, 0.5f},
        {BlendStyle::EaseInOut, 0.25f, 0.15625f}, {BlendStyle::EaseIn, 0.5f, 0.625f},
        {BlendStyle::EaseOut, 0.5f, 0.375f},      {BlendStyle::HardIn, 0.5f, 0.25f},
        {BlendStyle::HardOut, 0.5f, 0.75f},       {BlendStyle::Cut, 0.0f, 1.0f},
        {BlendStyle::Linear, 2.0f, 1.0f},         {BlendStyle::EaseInOut, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::EaseBlend(c.style, c.t), c.want, 1e-5f)
            << static_cast<int>(c.style) << " " << c.t;
}

}  // namespace
