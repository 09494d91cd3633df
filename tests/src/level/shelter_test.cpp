// Shelters wear down, smoke, flash and break; exploding ones hurt the characters
// around them once per blast and set each other off.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/level/prop_shelter.h"
#include "src/level/property_dap.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

class Shelters : public LevelFixture {
  protected:
    // The health is set straight after creation, before a frame has run. Tests step one frame
    // before they rely on values derived from it, such as i_MaxHp.
    PropShelter* MakeShelter(engine::Vector3 pos, bool explodes, int hp) {
        engine::GameObject* go =
            h.Instantiate(explodes ? "Entities/Prefabs/Shelter/prop_barrel_explode"
                                   : "Entities/Prefabs/Shelter/prop_crate");
        go->transform()->SetPosition(pos);
        auto* s = go->GetComponent<PropShelter>();
        s->i_Hp = hp;
        return s;
    }
};

TEST_F(Shelters, ACrateTakesTenBossBulletsSmokesNearTheEndAndFlashesOnEachHit) {
    PropShelter* s = MakeShelter({0, 0, 0}, false, 10);
    h.StepFrames(1);
    EXPECT_EQ(s->gameObject()->layer(), PropShelter::kLayer);
    EXPECT_EQ(s->i_MaxHp, 10);
    EXPECT_EQ(s->i_TipsHp, 2);
    ASSERT_TRUE(s->effect);
    s->DoImpactForce(false);  // the player's bullets leave it standing
    EXPECT_EQ(s->i_Hp, 10);
    EXPECT_TRUE(s->outline->visible()) << "a hit flashes even when it costs nothing";
    h.StepSeconds(0.15f);
    EXPECT_FALSE(s->outline->visible());
    // Nine bullets take the health from 10 to 1. The smoke must start exactly at the eighth, which
    // leaves 2, and stay on for the ninth; the tenth breaks the crate.
    for (int i = 1; i <= 9; ++i) {
        s->DoImpactForce(true);
        EXPECT_EQ(s->effect->activeSelf(), s->i_Hp <= 2) << "after bullet " << i;
    }
    EXPECT_TRUE(s->gameObject()->activeSelf());
    s->DoImpactForce(true);
    EXPECT_TRUE(s->b_die);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    s->DoExplodeForce();
    EXPECT_EQ(s->i_Hp, 0) << "a broken shelter takes nothing more";
}

TEST_F(Shelters, AGrenadeCostsTwo) {
    PropShelter* s = MakeShelter({0, 0, 0}, false, 10);
    h.StepFrames(1);
    s->DoExplodeForce();
    EXPECT_EQ(s->i_Hp, 8);
}

TEST_F(Shelters, ABarrelChainHurtsEachCharacterOncePerBlastAndPushesLooseBodies) {
    SetChapter(1);
    // One bullet is enough for the first barrel. The second has 2, just what one blast costs a
    // shelter, so the first explosion alone must set it off; the third is far out of reach.
    PropShelter* first = MakeShelter({0, 0, 0}, true, 1);
    PropShelter* second = MakeShelter({4, 0, 0}, true, 2);
    PropShelter* distant = MakeShelter({30, 0, 0}, true, 2);
    // Stands 1.5 from the first barrel and 2.5 from the second, within both blasts: 2 x 100 = 200
    // damage. Counting each of its two colliders would give four hits instead.
    CharacterEnemy* near = MakeEnemy({1.5f, 0, 0});
    CharacterEnemy* idle = MakeEnemy({2.5f, 0, 0});
    idle->b_Start = false;  // not started: untouched
    auto* second_shape = near->gameObject()->AddComponent<engine::SphereCollider>();
    second_shape->SetIsTrigger(true);  // a character of two colliders
    auto* loose = engine::GameObject::Create("loose");
    loose->transform()->SetPosition({-2, 0.5f, 0});
    loose->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    auto* body = loose->AddComponent<engine::Rigidbody>();
    // Without gravity the blast is all that moves the body. It lies at x = -2, so a push away from
    // the barrel at the origin gives a negative x velocity.
    body->SetUseGravity(false);
    int hits = 0;
    near->ED_OnHit.Add([&] { ++hits; });
    h.StepFrames(1);
    EXPECT_EQ(first->i_Damage, 100);

    // The chain runs to its end inside this call, so the results are checked without stepping a
    // frame.
    first->DoImpactForce(false);
    EXPECT_TRUE(first->b_die);
    EXPECT_TRUE(second->b_die) << "set off by the first blast";
    EXPECT_FALSE(distant->b_die);
    EXPECT_EQ(distant->i_Hp, 2);
    EXPECT_EQ(hits, 2) << "one hit per blast, whatever its colliders";
    EXPECT_EQ(1000 - near->f_Hp, 200);
    EXPECT_EQ(idle->f_Hp, 1000);
    EXPECT_LT(body->velocity().x, -0.5f) << "pushed away from the first barrel";
}

TEST_F(Shelters, ChainLightningHopsNearestFirstFallingOffAndSkipsTheGone) {
    CharacterEnemy* hit = MakeEnemy({0, 0, 0});
    CharacterEnemy* at6 = MakeEnemy({6, 0, 0});
    CharacterEnemy* at12 = MakeEnemy({12, 0, 0});  // out of range
    CharacterEnemy* at2 = MakeEnemy({0, 0, 2});
    CharacterEnemy* at4 = MakeEnemy({-4, 0, 0});
    CharacterEnemy* at3 = MakeEnemy({0, 0, -3});  // a fourth in range: not taken
    // The joining order matters: at3 is nearer than at4 and at6 but joins last and gets nothing.
    // The numbers fit taking the first three in range in this order and then striking those
    // nearest first.
    for (CharacterEnemy* e : {hit, at6, at12, at2, at4, at3})
        JoinNode(e);
    hit->DoImpactForce(50, 0, 0, PropertyType::DAP);
    EXPECT_EQ(1000 - hit->f_Hp, 50);
    EXPECT_EQ(1000 - at2->f_Hp, 50) << "the nearest at once";
    h.StepSeconds(0.5f);
    EXPECT_EQ(1000 - at4->f_Hp, 40);
    EXPECT_EQ(1000 - at6->f_Hp, 30);
    EXPECT_EQ(at12->f_Hp, 1000);
    EXPECT_EQ(at3->f_Hp, 1000);

    // Again, with the second target gone before the bolt reaches it.
    hit->DoImpactForce(50, 0, 0, PropertyType::DAP);
    engine::Destroy(at4->gameObject());
    h.StepSeconds(0.5f);
    EXPECT_EQ(1000 - at2->f_Hp, 100);
    // The second bolt adds 30 again, not the 40 of the target that is gone: the damage follows the
    // place in the chain, and a missing target does not move the later ones up.
    EXPECT_EQ(1000 - at6->f_Hp, 60);
    // The damage falls by 10 a hop from 50, so seven hops would give -20; it has to stop at zero.
    EXPECT_EQ(PropertyDAP::HopDamage(50, 7), 0);
}

}  // namespace
}  // namespace game::leveltest
