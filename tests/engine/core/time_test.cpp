/*
 * Checks how frames, physics steps and the time scale relate. A harness advances the engine, and
 * StepCounter counts the hooks that ran.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/harness.h"

using engine::Time;

namespace {

struct StepCounter : engine::Behaviour {
    int fixed = 0, frames = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Read inside FixedUpdate, deltaTime gives the physics step length and not the frame's.
        fixedDelta = Time::deltaTime();
    }
    void Update() override { ++frames; }
};

TEST(Time, PhysicsStepsFollowScaledTimeAndStepLength) {
    engine::testing::Harness h;
    h.NewScene();
    auto* c = engine::GameObject::Create("c")->AddComponent<StepCounter>();
    h.StepSeconds(1.0f);
    EXPECT_NEAR(c->fixed, 50, 1);  // 0.02 s steps
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);

    c->fixed = 0;
    Time::SetTimeScale(0.0f);
    h.StepSeconds(1.0f);
    EXPECT_EQ(c->fixed, 0);     // time scale 0 stops physics steps
    EXPECT_GT(c->frames, 100);  // frames go on
    // Both one-second runs count as unscaled time, but only the first moved scaled time.
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 0.05f);
    EXPECT_NEAR(Time::time(), 1.0f, 0.05f);

    // Slow motion: the step length shrinks with the time scale.
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.01f);
    h.StepSeconds(1.0f);
    // One second at half speed is 0.5 s of scaled time, and 0.5 / 0.01 = 50 steps.
    EXPECT_NEAR(c->fixed, 50, 1);
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.01f);
}

TEST(Time, FrameStepIsCapped) {
    engine::testing::Harness h;
    h.engine().Step(5.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    EXPECT_EQ(Time::frameCount(), 1);
}

}  // namespace
