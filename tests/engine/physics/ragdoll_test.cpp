/*
 * Spawns a soldier prefab and checks both states of its ragdoll: held, when the parts are
 * kinematic and go where the animated transforms go, and released, when they fall as separate
 * bodies tied together by joints. Each test has its own harness with a new scene, gravity of 9.81
 * and a ground at height 0. Frames are stepped by hand, since joints are connected and bodies
 * moved as the simulation runs. The last test covers joints on their own, without a ragdoll.
 */
#include "engine/physics/ragdoll.h"
#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::ForceMode;
using engine::Ragdoll;
using engine::Rigidbody;
using engine::Vector3;

namespace {

class RagdollTest : public ::testing::Test {
  protected:
    RagdollTest() : h(phystest::OneStepPerFrame(RAILSHOT_TEST_DATA "/physics")) {
        h.NewScene();
        // The settings file in this data folder sets a gravity of -20, so the usual value is put
        // in after the harness has started.
        engine::Physics::SetGravity({0, -9.81f, 0});
        phystest::Ground(0.0f);
    }
    engine::GameObject* Spawn(const Vector3& at) {
        engine::GameObject* g = h.Instantiate("Prefabs/Soldier");
        g->transform()->SetPosition(at);
        return g;
    }
    // World position of the object at a path below the root. The path has to exist, as the result
    // of Find is used unchecked.
    Vector3 Pos(engine::GameObject* root, const char* path) {
        return root->transform()->Find(path)->position();
    }
    engine::testing::Harness h;
};

TEST_F(RagdollTest, PartsAreTheBodiesOnThePartLayerJoinedToThePartAbove) {
    engine::GameObject* soldier = Spawn({0, 0, 0});
    auto* ragdoll = soldier->GetComponent<Ragdoll>();
    ASSERT_EQ(ragdoll->parts().size(), 3u);  // the gun's body is on another layer
    for (const auto& part : ragdoll->parts())
        EXPECT_TRUE(part->isKinematic());
    EXPECT_FALSE(ragdoll->released());
    h.StepFrames(1);
    // The spine got a joint to the hips; the head keeps its own.
    auto* spineJoint =
        soldier->transform()->Find("Hips/Spine")->gameObject()->GetComponent<engine::Joint>();
    ASSERT_TRUE(spineJoint);
    EXPECT_EQ(spineJoint->connectedBody(),
              soldier->transform()->Find("Hips")->gameObject()->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(spineJoint->swingLimit(), 35.0f);
    EXPECT_EQ(soldier->transform()
                  ->Find("Hips/Spine/Head")
                  ->gameObject()
                  ->GetComponents<engine::Joint>()
                  .size(),
              1u);
    // Three parts in a chain need two joints: hips to spine and spine to head. A third would mean
    // that the head was joined twice.
    EXPECT_EQ(engine::PhysicsSystem::Current()->stats().joints, 2);
}

TEST_F(RagdollTest, AHeldRagdollFollowsItsAnimationAndAReleasedOneFallsAsABody) {
    engine::GameObject* soldier = Spawn({0, 0, 0});
    auto* ragdoll = soldier->GetComponent<Ragdoll>();
    // The animation carries the body along; gravity has no hold on it.
    for (int i = 0; i < 50; ++i) {
        // Fifty moves of 0.04 add up to the 2.0 expected below, while the heights stay at the 3.0
        // and 4.3 of the prefab.
        soldier->transform()->Translate({0.04f, 0, 0}, engine::Space::World);
        h.StepFrames(1);
    }
    EXPECT_NEAR(Pos(soldier, "Hips").x, 2.0f, 1e-4f);
    EXPECT_NEAR(Pos(soldier, "Hips").y, 3.0f, 1e-4f);
    EXPECT_NEAR(Pos(soldier, "Hips/Spine/Head").y, 4.3f, 1e-4f);

    // Taken before the release, as the lengths that the joints have to keep through the fall.
    const float hipsSpine = engine::Distance(Pos(soldier, "Hips"), Pos(soldier, "Hips/Spine"));
    const float spineHead =
        engine::Distance(Pos(soldier, "Hips/Spine"), Pos(soldier, "Hips/Spine/Head"));
    ragdoll->Release();
    EXPECT_TRUE(ragdoll->released());
    // Ten steps of 0.02 s let a free body drop by about 0.2, well over the bound of 0.1 and still
    // far from the ground.
    h.StepFrames(10);
    // Falling together: every part has dropped about the same.
    const float drop = 3.0f - Pos(soldier, "Hips").y;
    EXPECT_GT(drop, 0.1f);
    EXPECT_NEAR(4.3f - Pos(soldier, "Hips/Spine/Head").y, drop, 0.05f);
    h.StepSeconds(4.0f);
    // At rest on the ground, each part must lie low but not have sunk through it.
    for (const char* part : {"Hips", "Hips/Spine", "Hips/Spine/Head"}) {
        EXPECT_LT(Pos(soldier, part).y, 1.0f) << part;
        EXPECT_GT(Pos(soldier, part).y, 0.0f) << part;
    }
    // The joints kept the parts together.
    EXPECT_NEAR(engine::Distance(Pos(soldier, "Hips"), Pos(soldier, "Hips/Spine")), hipsSpine,
                0.1f);
    EXPECT_NEAR(engine::Distance(Pos(soldier, "Hips/Spine"), Pos(soldier, "Hips/Spine/Head")),
                spineHead, 0.1f);
}

TEST_F(RagdollTest, PushesReachEveryPart) {
    engine::GameObject* soldier = Spawn({0, 0, 0});
    auto* ragdoll = soldier->GetComponent<Ragdoll>();
    h.StepFrames(1);
    ragdoll->AddVelocityChange({0, 0, 5});  // held: kinematic parts ignore it
    for (const auto& part : ragdoll->parts())
        EXPECT_EQ(part->velocity(), Vector3(0.0f));
    // Has to come before the push, since the same push was just lost on the kinematic parts.
    ragdoll->Release();
    ragdoll->AddVelocityChange({0, 0, 5});
    // Read without a step in between, so neither gravity nor the joints have changed the speeds
    // yet.
    for (const auto& part : ragdoll->parts())
        EXPECT_NEAR(part->velocity().z, 5.0f, 1e-4f);
    h.StepFrames(20);
    EXPECT_GT(Pos(soldier, "Hips").z, 1.0f);
    EXPECT_GT(Pos(soldier, "Hips/Spine/Head").z, 1.0f);

    // The death push: an explosion from below the chest, as a change of velocity.
    engine::GameObject* other = Spawn({10, 0, 0});
    auto* second = other->GetComponent<Ragdoll>();
    h.StepFrames(1);
    second->Release();
    // The upward modifier of 1 lowers the centre from y 3.5 to 2.5, below the hips at 3.0. Without
    // it the hips would be pushed down, and the check for a rising velocity would fail. The centre
    // at z -1 gives every part its push along +z.
    second->AddExplosionForce(10.0f, {10, 3.5f, -1}, 10.0f, 1.0f, ForceMode::VelocityChange);
    for (const auto& part : second->parts()) {
        EXPECT_GT(part->velocity().z, 0.5f) << part->gameObject()->name();
        EXPECT_GT(part->velocity().y, 0.0f) << part->gameObject()->name();
    }
}

TEST_F(RagdollTest, AJointWithoutABodyIsReported) {
    auto* g = phystest::Make("loose", {0, 5, 0});
    g->AddComponent<engine::Joint>();
    // The joint reports its missing body while frames run, not when it is added.
    h.StepFrames(2);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error,
                                 "Joint on \"loose\": its object has no Rigidbody"));
    EXPECT_FALSE(g->GetComponent<engine::Joint>()->connected());
    // Holding a body to the world keeps it where it was.
    auto* lamp = phystest::Ball("lamp", {3, 5, 0}, 0.2f, true);
    // No connected body is set, so the joint ties the ball to the world. The anchor is right above
    // the ball, which therefore hangs still. Falling freely from y 5, it would reach the ground in
    // about one second of the two.
    lamp->AddComponent<engine::Joint>()->SetAnchor({0, 1, 0});
    h.StepSeconds(2.0f);
    EXPECT_TRUE(lamp->GetComponent<engine::Joint>()->connected());
    EXPECT_NEAR(lamp->transform()->position().y, 5.0f, 0.05f);
}

}  // namespace
