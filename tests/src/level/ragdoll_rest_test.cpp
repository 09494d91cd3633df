// A dead enemy's body falls, lands and then costs nothing: its parts fall asleep once it
// lies still, where it landed, and a later push still moves it.
#include <gtest/gtest.h>

#include "engine/physics/ragdoll.h"
#include "src/level/character_enemy.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

class RagdollRest : public LevelFixture {};

TEST_F(RagdollRest, ALandedBodyFallsAsleepWhereItLiesAndWakesWhenPushed) {
    auto* ground = engine::GameObject::Create("ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0; the later bound of -0.05
    // lets a part's origin sink at most 0.05 into it.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    engine::GameObject* go = h.Instantiate("Entities/Prefabs/Enemy/ch_enemy");
    ASSERT_NE(go, nullptr);
    auto* e = go->GetComponent<CharacterEnemy>();
    h.StepSeconds(0.5f);
    e->b_Start = true;
    e->CharacterDie(nullptr);
    engine::Transform* hips = go->transform()->FindDeep("hips");
    const float standing = hips->position().y;
    // One awake part makes this false, while an empty body list would count as asleep; the check
    // made during the fall rules that case out.
    auto asleep = [&] {
        for (const auto& b : e->lis_Rigidbody)
            if (!b->IsSleeping()) return false;
        return true;
    };
    h.StepSeconds(0.5f);
    EXPECT_FALSE(asleep()) << "still falling";
    EXPECT_TRUE(h.StepUntil(asleep, 6.0f)) << "a landed body keeps twitching forever";
    EXPECT_LT(hips->position().y, 0.5f * standing) << "it fell before it slept";
    for (const auto& b : e->lis_Rigidbody)
        EXPECT_GT(b->transform()->position().y, -0.05f) << b->gameObject()->name();
    const engine::Vector3 lying = hips->position();
    h.StepSeconds(2.0f);
    EXPECT_EQ(hips->position(), lying) << "asleep: not one part moves";

    // At 4 units a second along Z, 0.3 s would carry the hips 1.2 units; asking for 0.3 leaves
    // room for what the ground takes away.
    go->GetComponent<engine::Ragdoll>()->AddVelocityChange({0, 3, 4});
    h.StepSeconds(0.3f);
    EXPECT_FALSE(asleep());
    EXPECT_GT(hips->position().z - lying.z, 0.3f) << "a push wakes it";
}

}  // namespace
}  // namespace game::leveltest
