/*
 * Moves single bodies by gravity, forces, explosions, drag and direct changes to their transforms,
 * and compares the result with figures worked out by hand. Most of these figures rest on a fixed
 * step of 0.02 s, so that fifty steps make one second. The tests also cover how a body passes
 * between states: kinematic or dynamic, asleep or awake, in the world or not yet. Where a test
 * reads a velocity right after a call, the call has to act at once; elsewhere the change shows
 * after the next step.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using engine::ForceMode;
using engine::Rigidbody;
using engine::Time;
using engine::Vector3;
using phystest::Ball;
using phystest::BodyOf;
using phystest::Box;
using phystest::Ground;
using phystest::PhysicsTest;

namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallingBodyFollowsFreeFallForOneSecond) {
    auto* ball = Ball("ball", {0, 100, 0}, 0.5f, true);
    // The counter may already have run, so the test takes the difference and works out the time
    // from the steps really made.
    const int before = physics().stats().steps;
    h.StepSeconds(1.0f);
    const int steps = physics().stats().steps - before;
    EXPECT_EQ(steps, 50);
    const float t = static_cast<float>(steps) * Time::fixedDeltaTime();
    // Free fall drops 4.905 in a second; a stepped integrator is off by g*dt*t/2 (~0.1).
    EXPECT_NEAR(ball->transform()->position().y, 100.0f - 0.5f * 9.81f * t * t, 0.15f);
    // Each step adds the same g*dt to the velocity, so the steps cause no error here and the
    // tolerance can be tighter than for the position.
    EXPECT_NEAR(BodyOf(ball)->velocity().y, -9.81f * t, 0.05f);
    EXPECT_NEAR(ball->transform()->position().x, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    Ground();
    auto* pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1}, true);
    BodyOf(pusher)->SetIsKinematic(true);
    auto* ball = Ball("ball", {0, 0.5f, 0}, 0.5f, true);
    // Lets the ball settle on the ground before its starting point is noted.
    h.StepFrames(10);
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f);  // no gravity
    const float ballStart = ball->transform()->position().x;
    // A hundred moves of 0.05 take the pusher from x -3 to 2. Its front face ends at 2.5, so the
    // ball, with a radius of 0.5, must be near 3 or beyond.
    for (int i = 0; i < 100; ++i) {
        pusher->transform()->Translate({0.05f, 0, 0}, engine::Space::World);
        h.StepFrames(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_GT(ball->transform()->position().x, ballStart + 2.0f);  // pushed ahead of the pusher
    // Its velocity comes from the move; a jump too far for one step is a placement.
    EXPECT_NEAR(BodyOf(pusher)->velocity().x, 0.05f / 0.02f, 1e-3f);
    // A jump of 28 units in one step would read as 1400 units/s if it were taken for motion, and
    // would fling away whatever it touched.
    pusher->transform()->SetPosition({30, 0.5f, 0});
    h.StepFrames(1);
    EXPECT_EQ(BodyOf(pusher)->velocity(), Vector3(0.0f));
    // Forces and velocities do not move a kinematic body.
    BodyOf(pusher)->AddForce({0, 1000, 0}, ForceMode::VelocityChange);
    BodyOf(pusher)->SetVelocity({0, 50, 0});
    h.StepFrames(5);
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        // In order of the rows: 0.1, 0.2, 5 and 10. Force and Impulse divide by the mass, Force
        // and Acceleration multiply by the step, and VelocityChange does neither.
        float afterOneStep;  // velocity x, for 10 units pushed on a 2 kg body over a 0.02 s step
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        auto* g = Ball("b", {0, 5, 0}, 0.5f, true);
        Rigidbody* rb = BodyOf(g);
        rb->SetUseGravity(false);
        rb->SetMass(2.0f);
        h.StepFrames(1);
        rb->AddForce({10, 0, 0}, c.mode);
        h.StepFrames(1);
        EXPECT_NEAR(rb->velocity().x, c.afterOneStep, 1e-4f) << static_cast<int>(c.mode);
        // A force that stayed on would show here: over four steps in all, the first row would
        // reach 0.4 instead of 0.1.
        h.StepFrames(3);  // continuous forces last one step
        EXPECT_NEAR(rb->velocity().x, c.afterOneStep, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(g->transform()->position().y, 5.0f, 1e-5f);  // gravity off
        // Destroyed at once, because the next row puts its ball in the same place and the two
        // would collide.
        engine::DestroyImmediate(g);
    }
}

TEST_F(RigidbodyTest, ForcesFromThePhysicsStepHookActOnThatStep) {
    // A hover that cancels gravity, and a thruster pushing at a steady 2 units/s^2.
    struct Thrust : engine::Behaviour {
        Vector3 accel{0.0f};
        // An acceleration lasts for one step only, so it has to be added again before each one.
        void FixedUpdate() override {
            GetComponent<Rigidbody>()->AddForce(accel, ForceMode::Acceleration);
        }
    };
    auto* g = Ball("drone", {0, 10, 0}, 0.5f, true);
    // The mass must make no difference, since Acceleration leaves it out.
    BodyOf(g)->SetMass(4.0f);
    g->AddComponent<Thrust>()->accel = {2, 9.81f, 0};
    h.StepSeconds(1.0f);
    EXPECT_NEAR(g->transform()->position().y, 10.0f, 1e-3f);
    // Fifty steps of 0.04 make 2.0. If the force acted one step late, this would be 1.96 and the
    // drone would have sunk under gravity.
    EXPECT_NEAR(BodyOf(g)->velocity().x, 2.0f, 1e-3f);
}

TEST_F(RigidbodyTest, DragSlowsByTheUsualFactorPerStep) {
    auto* g = Ball("b", {0, 5, 0}, 0.5f, true);
    Rigidbody* rb = BodyOf(g);
    rb->SetUseGravity(false);
    rb->SetDrag(1.0f);
    rb->SetVelocity({10, 0, 0});
    h.StepFrames(50);
    // Each step divides the speed by 1 + drag * dt, or 1.02, which leaves about 3.72 after fifty
    // steps. The tolerance is tight enough to tell this from a true exponential decay, which would
    // give 3.68.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.01f);
}

TEST_F(RigidbodyTest, VelocityChangeExplosionIgnoresMassAndFallsOffLinearly) {
    struct Case {
        Vector3 at;
        float mass;
        // The distance runs to the centre of the body. At 2 units the speed is 10 * (1 - 2 / 8) =
        // 7.5; measured to the ball's surface it would be about 7.8.
        float speed;  // 10 * (1 - distance / 8)
    } cases[] = {
        {{2, 0, 0}, 1.0f, 7.5f}, {{0, 0, -2}, 25.0f, 7.5f}, {{4, 0, 0}, 1.0f, 5.0f},
        {{0, 0, 6}, 3.0f, 2.5f}, {{9, 0, 0}, 1.0f, 0.0f},  // outside the radius
    };
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        auto* g = Ball("b", c.at, 0.25f, true);
        BodyOf(g)->SetMass(c.mass);
        BodyOf(g)->SetUseGravity(false);
        bodies.push_back(BodyOf(g));
    }
    // With gravity off and no contacts, the bodies are still exactly where they were placed when
    // the blast comes.
    h.StepFrames(1);
    for (Rigidbody* rb : bodies)
        rb->AddExplosionForce(10.0f, engine::Vec3::zero, 8.0f, 0.0f, ForceMode::VelocityChange);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Vector3 v = bodies[i]->velocity();
        EXPECT_NEAR(glm::length(v), cases[i].speed, 1e-3f) << i;
        // A body out of range has no velocity, and a zero vector cannot be normalised.
        if (cases[i].speed > 0.0f) {  // straight away from the centre
            EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(cases[i].at)), 1.0f, 1e-4f) << i;
        }
    }
    // The upward modifier lowers the centre, so a body level with it is thrown up.
    auto* level = Ball("level", {3, 0, 0}, 0.25f, true);
    BodyOf(level)->SetUseGravity(false);
    h.StepFrames(1);
    BodyOf(level)->AddExplosionForce(10.0f, engine::Vec3::zero, 10.0f, 1.0f,
                                     ForceMode::VelocityChange);
    const Vector3 v = BodyOf(level)->velocity();
    // The falloff still uses the real centre, 3 units away: 10 * (1 - 3 / 10) = 7. Only the
    // direction uses the lowered one, which gives a rise of 1 for every 3 across.
    EXPECT_NEAR(glm::length(v), 7.0f, 1e-3f);
    EXPECT_NEAR(v.y / v.x, 1.0f / 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, RestingBodiesSleepAndWake) {
    Ground();
    auto* g = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Rigidbody* rb = BodyOf(g);
    EXPECT_TRUE(h.StepUntil([&] { return rb->IsSleeping(); }, 5.0f));
    const Vector3 rest = g->transform()->position();
    EXPECT_NEAR(rest.y, 0.5f, 0.03f);
    // Waking and sleeping take effect at once, with no step needed before the state is read.
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->SetVelocity({0, 5, 0});  // a push wakes it
    EXPECT_FALSE(rb->IsSleeping());
    // A tenth of a second at 5 units/s lifts the crate by roughly 0.45, less than half of which
    // the check asks for.
    h.StepFrames(5);
    EXPECT_GT(g->transform()->position().y, rest.y + 0.2f);
}

TEST_F(RigidbodyTest, ASyncThatMovesNothingLeavesASleeperAsleepAndARealMoveWakesIt) {
    Ground();
    engine::GameObject* holder = phystest::Make("holder", {2, 0, 0});
    auto* g = Box("crate", {2, 0.5f, 0}, {1, 1, 1}, true);
    // The crate keeps its place in the world, so it settles on the ground as it would without a
    // parent.
    g->transform()->SetParent(holder->transform(), true);
    Rigidbody* rb = BodyOf(g);
    ASSERT_TRUE(h.StepUntil([&] { return rb->IsSleeping(); }, 5.0f));
    const Vector3 rest = g->transform()->position();
    for (int i = 0; i < 10; ++i) {
        holder->transform()->SetPosition(holder->transform()->position());  // marks it moved
        h.StepFrames(1);
    }
    EXPECT_TRUE(rb->IsSleeping());
    // Exact on purpose: writing the position back and forth must not let the crate drift.
    EXPECT_EQ(g->transform()->position(), rest);
    // Lifts the crate by 3 through its parent, without touching the crate's own transform.
    holder->transform()->SetPosition({2, 3, 0});
    h.StepFrames(1);
    EXPECT_FALSE(rb->IsSleeping()) << "carried up into the air: it falls again";
    h.StepFrames(10);
    EXPECT_LT(g->transform()->position().y, rest.y + 3.0f - 0.1f);
}

TEST_F(RigidbodyTest, TimeScaleZeroStopsStepsAndSlowMotionShortensThem) {
    auto* g = Ball("b", {0, 50, 0}, 0.5f, true);
    h.StepFrames(1);
    const int steps = physics().stats().steps;
    const float y = g->transform()->position().y;
    Time::SetTimeScale(0.0f);
    h.StepFrames(30);
    // With no game time passing, no step may run at all, so the height is compared exactly as
    // well.
    EXPECT_EQ(physics().stats().steps, steps);
    EXPECT_EQ(g->transform()->position().y, y);

    // Half speed with half-length steps: one real second is half a second of fall.
    Time::SetTimeScale(0.5f);
    // Half a second of game time in steps of 0.01 makes 50 steps. At the usual 0.02 there would be
    // only 25.
    Time::SetFixedDeltaTime(0.01f);
    const float v0 = BodyOf(g)->velocity().y;
    h.StepSeconds(1.0f);
    EXPECT_EQ(physics().stats().steps, steps + 50);
    EXPECT_NEAR(BodyOf(g)->velocity().y - v0, -9.81f * 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, GravityIsSettableAndReachesSleepingBodies) {
    Ground();
    auto* g = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    ASSERT_TRUE(h.StepUntil([&] { return BodyOf(g)->IsSleeping(); }, 5.0f));
    // Nothing about the crate itself changes, so it would sleep on if new gravity did not wake it.
    // The pull is now sideways only, and from rest it covers about 2.5 units in a second.
    engine::Physics::SetGravity({0, 0, 5});
    EXPECT_EQ(engine::Physics::gravity(), Vector3(0, 0, 5));
    h.StepFrames(50);
    EXPECT_GT(g->transform()->position().z, 1.0f);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheObjectIsActiveAppliesWhenItEnters) {
    auto* g = phystest::Make("late", {0, 0, 0});
    // Switched off before the body is added, so that the body does not enter the world yet and its
    // velocity has to be kept until it does.
    g->SetActive(false);
    g->AddComponent<engine::SphereCollider>();
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 3});
    EXPECT_FALSE(rb->inWorld());
    g->SetActive(true);
    EXPECT_TRUE(rb->inWorld());
    h.StepFrames(50);
    EXPECT_NEAR(g->transform()->position().z, 3.0f, 1e-3f);
}

TEST_F(RigidbodyTest, TeleportingADynamicBodyKeepsItsVelocity) {
    auto* g = Ball("b", {0, 0, 0}, 0.5f, true);
    BodyOf(g)->SetUseGravity(false);
    BodyOf(g)->SetVelocity({1, 0, 0});
    h.StepFrames(10);
    g->transform()->SetPosition({0, 20, 0});
    h.StepFrames(10);
    // The teleport puts x back to 0, and ten steps at 1 unit/s add 0.2. A lost velocity would
    // leave 0, an ignored teleport 0.4.
    EXPECT_NEAR(g->transform()->position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(g->transform()->position().y, 20.0f, 1e-4f);
}

}  // namespace
