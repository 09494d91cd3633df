// Settled physics runs every frame of play: contacts that stay, triggers that stay and
// bodies whose bones breathe (scale animated) must neither touch the heap nor rebuild
// what did not change.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_allocator.h"
#include "engine/physics/raycast_hit.h"
#include "engine/testing/counting_new.h"
#include "physics_fixture.h"

namespace phystest {

// Counts trigger stays without a list, so the count itself needs no heap.
class StayCounter : public engine::Behaviour {
    RAILSHOT_COMPONENT(StayCounter, engine::Behaviour)
  public:
    int stays = 0;
    void OnTriggerStay(engine::Collider*) override { ++stays; }
};
RAILSHOT_REGISTER_COMPONENT(StayCounter)

}  // namespace phystest

namespace {

using engine::Collider;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;
using phystest::Ball;
using phystest::BodyOf;
using phystest::Box;
using phystest::StayCounter;

class SteadyFramesTest : public phystest::PhysicsTest {};

TEST_F(SteadyFramesTest, RestingContactsStayingTriggersAndBreathingBonesUseNoHeap) {
    phystest::Ground();
    Box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* zone = Box("zone", {5, 0, 0}, {4, 2, 4}, false);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* probe = Ball("probe", {5, 0, 0}, 0.5f, true);
    BodyOf(probe)->SetIsKinematic(true);
    auto* counter = probe->AddComponent<StayCounter>();
    auto* bone = Box("bone", {-5, 3, 0}, {1, 1, 1}, true);
    BodyOf(bone)->SetIsKinematic(true);
    auto breathe = [&](int frame) {
        // As much as an animated chest breathes.
        const float s = 1.0f + 0.007f * std::sin(0.3f * static_cast<float>(frame));
        bone->transform()->SetLocalScale({s, s, s});
    };
    for (int f = 0; f < 100; ++f) {
        breathe(f);
        h.StepFrames(1);
    }
    const int staysBefore = counter->stays;
    const long before = engine::testing::AllocationCount().load();
    const long physicsBefore = engine::physics_detail::PhysicsAllocator::SystemAllocations();
    for (int f = 100; f < 130; ++f) {
        breathe(f);
        h.StepFrames(1);
    }
    EXPECT_EQ(engine::testing::AllocationCount().load() - before, 0);
    EXPECT_EQ(engine::physics_detail::PhysicsAllocator::SystemAllocations() - physicsBefore, 0)
        << "the physics library's own allocations";
    EXPECT_EQ(counter->stays - staysBefore, 30);
}

TEST_F(SteadyFramesTest, ARescaledBoneIsHitAtItsNewSize) {
    struct Case {
        float scale;
        bool kinematic;
    };
    for (const Case c : {Case{3.0f, true}, Case{0.5f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.scale);
        auto* bone = Box("bone", {0, 10, 0}, {1, 1, 1}, true);
        BodyOf(bone)->SetIsKinematic(c.kinematic);
        BodyOf(bone)->SetUseGravity(false);
        h.StepFrames(2);
        bone->transform()->SetLocalScale({c.scale, c.scale, c.scale});
        h.StepFrames(1);
        RaycastHit hit;
        const Vector3 at = bone->transform()->position();
        ASSERT_TRUE(Physics::Raycast(at + Vector3(10, 0, 0), {-1, 0, 0}, hit));
        EXPECT_NEAR(hit.point.x - at.x, 0.5f * c.scale, 1e-3f);
        engine::World::Current().DestroyImmediate(bone);
    }
}

// The aim sweeps a sphere every frame of play; a hit through a crowd must not cost the heap.
TEST_F(SteadyFramesTest, RepeatedSphereCastsAndRaysUseNoHeap) {
    phystest::Ground();
    for (int i = 0; i < 4; ++i)
        Box("target" + std::to_string(i), {0, 1, 3.0f + 2.0f * i}, {1, 1, 1}, true);
    auto* inside = Ball("inside", {0, 1, 0}, 0.5f, false);
    inside->GetComponent<Collider>()->SetIsTrigger(true);
    h.StepFrames(2);
    auto cast = [] {
        RaycastHit hit;
        EXPECT_TRUE(Physics::SphereCast({0, 1, 0}, 0.3f, {0, 0, 1}, hit, 50.0f));
        EXPECT_EQ(hit.collider->gameObject()->name(), "inside") << "the cast starts in it";
        EXPECT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 50.0f,
                                     engine::Layers::kDefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore));
        EXPECT_EQ(hit.collider->gameObject()->name(), "target0");
    };
    cast();  // the first cast sizes the storage
    const long before = engine::testing::AllocationCount().load();
    const long physicsBefore = engine::physics_detail::PhysicsAllocator::SystemAllocations();
    for (int i = 0; i < 20; ++i)
        cast();
    EXPECT_EQ(engine::testing::AllocationCount().load() - before, 0);
    EXPECT_EQ(engine::physics_detail::PhysicsAllocator::SystemAllocations() - physicsBefore, 0);
    // The list form still answers nearest first, each collider once.
    const auto all = Physics::SphereCastAll({0, 1, -5}, 0.3f, {0, 0, 1}, 50.0f);
    ASSERT_EQ(all.size(), 5u) << "the ball and the four boxes; the ground lies below the sweep";
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].distance, all[i].distance);
}

}  // namespace
