// Small level props: contact messages and debris that tidies itself away.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/level/collider_message.h"
#include "src/level/destroy_border.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

// Each test builds its own objects, steps the harness through simulated time, then checks what the
// handlers counted or how the object has changed.
class LevelProps : public LevelFixture {};

TEST_F(LevelProps, ContactsReachTheListenersThatAskForThem) {
    auto* ground = engine::GameObject::Create("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    // The box is 1 high around y -0.5, so its top face is at y 0. The ball, radius 0.2, meets it
    // with its centre near 0.2, some 2.8 below its start and after passing the zone.
    ground->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    auto* zone = engine::GameObject::Create("zone");
    zone->transform()->SetPosition({0, 2, 0});
    zone->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* zoneMsg = zone->AddComponent<ColliderMessage>();
    auto* ball = engine::GameObject::Create("ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    ball->AddComponent<engine::Rigidbody>();
    auto* ballMsg = ball->AddComponent<ColliderMessage>();
    int enters = 0, tags = 0, triggers = 0;
    // The counters are captured by reference and change while the harness steps, so they are read
    // only afterwards.
    ballMsg->ED_CollisionEnter.Add([&](const engine::Collision*, ColliderMessage*) { ++enters; });
    ballMsg->ED_CollisionTag.Add([&](const engine::Collision* c, ColliderMessage* self) {
        EXPECT_EQ(self, ballMsg);
        EXPECT_EQ(c->gameObject(), ground);
        ++tags;
    });
    zoneMsg->ED_TriggerEnter.Add([&](engine::Collider* other, ColliderMessage*) {
        EXPECT_EQ(other->gameObject(), ball);
        ++triggers;
    });
    h.StepSeconds(1.5f);
    EXPECT_EQ(triggers, 1);
    // A lower bound, because a bounce may touch the ground more than once.
    EXPECT_GE(tags, 1) << "the ground";
    EXPECT_EQ(enters, 0) << "the ground has no ColliderMessage";
}

TEST_F(LevelProps, DebrisWaitsHalfASecondShrinksAndGoes) {
    auto* debris = engine::GameObject::Create("debris");
    debris->AddComponent<DestroyBorder>();
    // The Ref turns false when the object is destroyed; the raw pointer must not be used after the
    // last step.
    engine::Ref<engine::GameObject> ref(debris);
    // The steps add up: full size at 0.45 s, part-way through shrinking at 0.65 s, gone by 0.95 s.
    h.StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(debris->transform()->localScale().x, 1.0f);
    h.StepSeconds(0.2f);
    EXPECT_LT(debris->transform()->localScale().x, 1.0f);
    EXPECT_GT(debris->transform()->localScale().x, 0.0f);
    h.StepSeconds(0.3f);
    EXPECT_FALSE(ref) << "destroyed once shrunk";
}

}  // namespace
}  // namespace game::leveltest
