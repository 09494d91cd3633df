/*
 * Checks which objects hear about a contact, how often, and with what data. Most tests put a
 * ContactLog on one or both sides, step the world and read the recorded entries; handlers set
 * through onContact change the scene in the middle of delivery. An entry's step is the frame
 * count, and a frame is one physics step, so entries of two objects can be compared step by step.
 * Collision entries carry a point and a normal, while trigger entries leave both at zero.
 */
#include "tests/engine/physics/physics_fixture.h"

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using phystest::Ball;
using phystest::BodyOf;
using phystest::Box;
using phystest::ContactLog;
using phystest::Ground;
using phystest::PhysicsTest;

namespace {

using ContactTest = PhysicsTest;

// The crate ends up on four corners, yet each side gets a single enter, because a pair of
// colliders counts as one contact however many points it has.
TEST_F(ContactTest, CollisionEnterReachesBothSidesOnceWithTheFirstContactPoint) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    auto* crate = Box("crate", {2, 1.0f, -1}, {1, 1, 1}, true);
    auto* crateLog = crate->AddComponent<ContactLog>();
    h.StepSeconds(3.0f);  // lands, settles on four corners, rests
    ASSERT_EQ(crateLog->entries.size(), 1u);
    ASSERT_EQ(groundLog->entries.size(), 1u);
    const auto& c = crateLog->entries[0];
    EXPECT_EQ(c.kind, "enter");
    EXPECT_EQ(c.other, "Ground");
    EXPECT_NEAR(c.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(std::abs(c.point.x - 2.0f), 0.5f, 0.05f);  // a corner of the crate
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);                  // pushes the crate up
    EXPECT_EQ(groundLog->entries[0].other, "crate");
    // Each side gets the normal from its own point of view, so the ground sees the crate's normal
    // reversed, in the same step.
    EXPECT_NEAR(groundLog->entries[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundLog->entries[0].step, c.step);

    // Leaving and touching again is a new contact.
    BodyOf(crate)->SetVelocity({0, 6, 0});
    // At 6 units per second upwards the crate is back after about 2 * 6 / 9.81 = 1.2 s, so the 3 s
    // cover both leaving and landing.
    h.StepSeconds(3.0f);
    EXPECT_EQ(crateLog->Count("enter"), 2);
}

// Keeps a copy of the collision made during the callback and examines it after stepping. The
// default value has no collider, which is how the test notices that no callback came.
TEST_F(ContactTest, CollisionCarriesTheOtherBodyAndImpactSpeed) {
    Ground();
    auto* ball = Ball("ball", {0, 5, 0}, 0.5f, true);
    engine::Collision seen;
    struct Grab : engine::Behaviour {
        engine::Collision* out = nullptr;
        void OnCollisionEnter(const engine::Collision& c) override { *out = c; }
    };
    ball->AddComponent<Grab>()->out = &seen;
    h.StepSeconds(2.0f);
    ASSERT_TRUE(seen.collider());
    EXPECT_EQ(seen.gameObject()->name(), "Ground");
    // The ground is a collider without a Rigidbody, so the other side has an object but no body.
    EXPECT_EQ(seen.rigidbody(), nullptr);
    EXPECT_EQ(seen.self.Get(), ball->GetComponent<Collider>());
    EXPECT_GE(seen.contactCount(), 1);
    // The ball's centre falls from 5 to 0.5, a drop of 4.5, so it lands at sqrt(2 * 9.81 * 4.5),
    // about 9.4. The sign is that of the ball's downward motion.
    EXPECT_NEAR(seen.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 4.5f), 0.4f);
}

// A trigger sends its own events to both sides, and the ball falls through without a collision
// enter.
TEST_F(ContactTest, TriggersReportEnterThenStayAndNoCollision) {
    auto* zone = Box("zone", {0, 0, 0}, {4, 2, 4}, false);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* ball = Ball("ball", {0, 3, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    h.StepSeconds(3.0f);  // falls through
    EXPECT_EQ(ballLog->Count("enter"), 0);
    EXPECT_EQ(ballLog->Count("trigger"), 1);
    EXPECT_EQ(zoneLog->Count("trigger"), 1);
    // The overlap lasts while the ball's centre is between 1.5 and -1.5, roughly 0.4 s or 20
    // steps. The exact count depends on the solver, so the test asks only for more than 3 and for
    // the same number on both sides.
    const int stays = ballLog->Count("stay");
    EXPECT_GT(stays, 3);
    EXPECT_EQ(zoneLog->Count("stay"), stays);
    // Enter comes first, then one stay per step while inside.
    EXPECT_EQ(ballLog->entries[0].kind, "trigger");
    EXPECT_EQ(ballLog->entries[0].other, "zone");
    // Consecutive step numbers show that no step is skipped or reported twice, and that the first
    // stay comes one step after the enter.
    for (size_t i = 1; i < ballLog->entries.size(); ++i)
        EXPECT_EQ(ballLog->entries[i].step, ballLog->entries[i - 1].step + 1);
    // A static trigger and a static collider never meet.
    auto* wall = Box("wall", {10, 0, 0}, {1, 1, 1}, false);
    auto* wallLog = wall->AddComponent<ContactLog>();
    // The zone encloses the wall completely, so the empty log comes from neither of them having a
    // body, not from a lack of overlap.
    Box("wall zone", {10, 0, 0}, {3, 3, 3}, false)->GetComponent<Collider>()->SetIsTrigger(true);
    h.StepFrames(10);
    EXPECT_TRUE(wallLog->entries.empty());
}

// A kinematic body is enough for a trigger to notice static colliders, unlike the bodiless pair in
// the test before.
TEST_F(ContactTest, AKinematicTriggerMeetsStaticColliders) {
    Ground();
    auto* probe = Box("probe", {0, 3, 0}, {1, 1, 1}, true);
    probe->GetComponent<Collider>()->SetIsTrigger(true);
    BodyOf(probe)->SetIsKinematic(true);
    auto* log = probe->AddComponent<ContactLog>();
    h.StepFrames(5);
    EXPECT_TRUE(log->entries.empty());
    // At height 3 the probe is clear of the ground; at 0.2 its lower face is at -0.3, inside the
    // slab. Being moved by its transform must count as well as falling in.
    probe->transform()->SetPosition({0, 0.2f, 0});
    h.StepFrames(2);
    // Stay entries may already follow the enter, so only the first entry is fixed.
    ASSERT_GE(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].kind, "trigger");
    EXPECT_EQ(log->entries[0].other, "Ground");
}

// Both sides try to destroy each other. With Destroy, both objects last through the delivery, so
// both handlers run and no collider is left. With DestroyImmediate, the first handler removes the
// other object before its turn, so one call is made and one collider survives.
TEST_F(ContactTest, AHandlerMayDestroyTheOtherObjectMidDelivery) {
    struct Case {
        const char* name;
        bool immediate;
        int expectedCalls;  // handlers that run in total
        int collidersLeft;
    } cases[] = {{"deferred", false, 2, 0}, {"immediate", true, 1, 1}};
    for (const Case& k : cases) {
        h.NewScene(k.name);
        GameObject* ground = Ground();
        auto* ball = Ball("ball", {0, 1, 0}, 0.5f, true);
        int calls = 0;
        // Does not depend on which side is told first: whichever handler runs destroys the
        // opposite object.
        auto destroyOther = [&](ContactLog&, const std::string&, Collider* other) {
            ++calls;
            if (k.immediate)
                engine::DestroyImmediate(other->gameObject());
            else
                engine::Destroy(other->gameObject());
        };
        ground->AddComponent<ContactLog>()->onContact = destroyOther;
        ball->AddComponent<ContactLog>()->onContact = destroyOther;
        h.StepSeconds(1.0f);
        EXPECT_EQ(calls, k.expectedCalls) << k.name;
        // Further steps must not bring late events about an object that is gone.
        h.StepFrames(30);
        EXPECT_EQ(calls, k.expectedCalls) << k.name;
        EXPECT_EQ(physics().stats().colliders, k.collidersLeft) << k.name;
        engine::World::Current().UnloadSceneNow(engine::World::Current().activeScene());
    }
}

// The bullet's radius of 0.3 is too wide for the 0.2 gap between the boxes, so it strikes both
// inner edges together.
TEST_F(ContactTest, AnObjectSwitchedOffByItsFirstContactHearsNoMore) {
    // A bullet meeting two targets in the same step goes back to its pool at the first.
    auto* left = Box("left", {-0.6f, 0, 0}, {1, 1, 1}, false);
    auto* right = Box("right", {0.6f, 0, 0}, {1, 1, 1}, false);
    auto* leftLog = left->AddComponent<ContactLog>();
    auto* rightLog = right->AddComponent<ContactLog>();
    auto* bullet = Ball("bullet", {0, 3, 0}, 0.3f, true);
    auto* bulletLog = bullet->AddComponent<ContactLog>();
    // Switching itself off here must stop the second event to the bullet, though the other target
    // still hears that it was struck.
    bulletLog->onContact = [](ContactLog& self, const std::string&, Collider*) {
        self.gameObject()->SetActive(false);
    };
    // With no gravity the bullet keeps a plain speed of 10, or 0.2 units a step.
    BodyOf(bullet)->SetUseGravity(false);
    BodyOf(bullet)->SetVelocity({0, -10, 0});
    h.StepSeconds(1.0f);
    EXPECT_EQ(bulletLog->entries.size(), 1u);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(leftLog->Count("enter") + rightLog->Count("enter"), 2);  // both were struck
    h.StepFrames(10);
    EXPECT_EQ(bulletLog->entries.size(), 1u);
}

// The collider is on the child and the body on its parent. Both objects have a log and each gets
// one enter, not one per collider and body.
TEST_F(ContactTest, ContactsOfAChildColliderReachTheBodysObjectToo) {
    Ground();
    auto* root = phystest::Make("rig", {0, 2, 0});
    root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<ContactLog>();
    auto* foot = phystest::Make("foot", {0, 1.5f, 0}, 0, root->transform());
    foot->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
    auto* footLog = foot->AddComponent<ContactLog>();
    h.StepSeconds(2.0f);
    EXPECT_EQ(rootLog->Count("enter"), 1);
    EXPECT_EQ(footLog->Count("enter"), 1);
}

// The ignored pair works in either order, which is why it is set as 9, 10 and read as 10, 9. The
// solid ball on layer 11 shows that the ground still holds everything else.
TEST_F(ContactTest, IgnoredLayerPairsPassThroughEachOther) {
    Ground(0.0f, 10);
    auto* ghost = Ball("ghost", {0, 2, 0}, 0.5f, true, 9);
    auto* log = ghost->AddComponent<ContactLog>();
    auto* solid = Ball("solid", {3, 2, 0}, 0.5f, true, 11);
    engine::Physics::IgnoreLayerCollision(9, 10);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(10, 9));
    h.StepSeconds(2.0f);
    EXPECT_LT(ghost->transform()->position().y, -5.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.03f);
    EXPECT_TRUE(log->entries.empty());
    // Queries do not care about the matrix.
    EXPECT_TRUE(
        engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, engine::LayerMask::Of({10})));
    // Moving an object to another layer takes effect at once.
    solid->transform()->SetPosition({3, 2, 0});
    // The ball has already rested on the ground when its layer changes, so a pair the engine
    // already knows has to be judged anew.
    solid->SetLayer(9);
    h.StepSeconds(2.0f);
    EXPECT_LT(solid->transform()->position().y, -5.0f);
}

// The two spheres share one body but differ in layer, so filtering has to look at each collider's
// own layer and not at the root's.
TEST_F(ContactTest, LayersCountPerColliderInsideACompound) {
    Ground(0.0f, 10);
    engine::Physics::IgnoreLayerCollision(9, 10);
    auto* root = phystest::Make("stilt", {0, 3, 0});
    // Only one side is held up, so without frozen rotation the body would tip over and the heights
    // below would mean nothing.
    root->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    auto* low = phystest::Make("low", {-1, 2, 0}, 9, root->transform());
    low->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    auto* high = phystest::Make("high", {1, 3, 0}, 0, root->transform());
    high->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    h.StepSeconds(3.0f);
    // The low foot sinks into the ground it ignores; the high one stands on it.
    EXPECT_NEAR(high->transform()->position().y, 0.25f, 0.03f);
    // The low sphere hangs one unit under the high one, which rests at 0.25, so it ends at 0.25 -
    // 1 = -0.75.
    EXPECT_NEAR(low->transform()->position().y, -0.75f, 0.03f);
}

}  // namespace
