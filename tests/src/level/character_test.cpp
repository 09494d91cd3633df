// What a hit does to an enemy: the damage rules, element effects, formulas by chapter
// and a death that happens once.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/ragdoll.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/archive/goods_manager.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

using P = PropertyType;

// One row of the damage table: a hit, the state of the enemy that takes it, and the outcome
// expected. The rows fill it by position, so a field added or moved shifts the meaning of each
// value after it.
struct DamageCase {
    const char* name;
    // Picks the entry point. Body and Head go through a body part, which is where the head bonus
    // comes from; the other three call the enemy directly.
    enum Via { Body, Head, Direct, Blast, Element } via;
    int damage, property_damage;
    P property = P::None;
    // The share of damage the enemy shrugs off, 0.25 being a quarter. It lowers the health lost
    // but not the numbers shown.
    float edf = 0;
    bool ice = false, god = false, started = true;
    // Measured from a full 1000, and it may exceed that: an instant kill costs 1001 and leaves
    // health at -1, so health is not held at zero.
    int lost;                   // health lost
    std::vector<Number> shown;  // numbers, in order
};

const char* kN = CharacterEnemy::kNumber;
const char* kP = CharacterEnemy::kNumberElement;
const char* kK = CharacterEnemy::kNumberKill;

class DamageRules : public LevelFixture {};

// Runs each row against a fresh enemy of 1000 health and compares both the health lost and the
// numbers raised. The two are checked apart because they differ on purpose: an enemy that is
// invulnerable or not yet started still shows numbers while losing nothing.
TEST_F(DamageRules, EachHitCostsWhatTheRulesSay) {
    // Some sums behind the rows. A head hit of 100 costs 110 and its number changes to type 10.
    // With a share of 0.25, 10 + 10 costs 16, which is 8 for each part, where a quarter off the
    // total would give 15. A frozen body hit adds twice the damage as element, 100 + 200 = 300,
    // while a frozen blast doubles the sum, (100 + 10) * 2 = 220, and still shows only the 100.
    // For double damage the order counts too: the element number of 200 comes before the bullet's
    // 100.
    const DamageCase cases[] = {
        {"body hit", DamageCase::Body, 100, 0, P::None, 0, false, false, true, 100, {{kN, 100, 3}}},
        {"head hit +10 %",
         DamageCase::Head,
         100,
         0,
         P::None,
         0,
         false,
         false,
         true,
         110,
         {{kN, 110, 10}}},
        {"element on top",
         DamageCase::Body,
         100,
         30,
         P::None,
         0,
         false,
         false,
         true,
         130,
         {{kN, 100, 3}, {kP, 30, 1}}},
        {"share shrugged off",
         DamageCase::Direct,
         10,
         10,
         P::None,
         0.25f,
         false,
         false,
         true,
         16,
         {{kN, 10, 3}, {kP, 10, 1}}},
        {"frozen: element is twice the damage",
         DamageCase::Body,
         100,
         0,
         P::None,
         0,
         true,
         false,
         true,
         300,
         {{kN, 100, 3}, {kP, 200, 1}}},
        {"instant kill", DamageCase::Body, 5, 0, P::SK, 0, false, false, true, 1001, {{kK, 5, 3}}},
        {"instant kill on the head stays a kill",
         DamageCase::Head,
         5,
         0,
         P::SK,
         0,
         false,
         false,
         true,
         1001,
         {{kK, 5, 3}}},
        {"invulnerable to bullets",
         DamageCase::Body,
         100,
         0,
         P::SK,
         0,
         false,
         true,
         true,
         0,
         {{kK, 100, 3}}},
        {"invulnerable to elements",
         DamageCase::Element,
         0,
         50,
         P::None,
         0,
         false,
         true,
         true,
         0,
         {{kP, 50, 1}}},
        {"not to blasts",
         DamageCase::Blast,
         100,
         10,
         P::None,
         0,
         false,
         true,
         true,
         110,
         {{kN, 100, 4}}},
        {"frozen blast doubles both",
         DamageCase::Blast,
         100,
         10,
         P::None,
         0,
         true,
         false,
         true,
         220,
         {{kN, 100, 4}}},
        {"not started: numbers, no loss",
         DamageCase::Body,
         100,
         0,
         P::None,
         0,
         false,
         false,
         false,
         0,
         {{kN, 100, 3}}},
        {"double damage",
         DamageCase::Body,
         100,
         0,
         P::TD,
         0,
         false,
         false,
         true,
         300,
         {{kP, 200, 1}, {kN, 100, 3}}},
        {"attack element does nothing more",
         DamageCase::Body,
         100,
         0,
         P::ATK,
         0,
         false,
         false,
         true,
         100,
         {{kN, 100, 3}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and keeps growing, so without this a row would also see
        // the numbers of the rows before it.
        numbers.clear();
        CharacterEnemy* e = MakeEnemy();
        e->f_EDF = c.edf;
        e->b_Ice = c.ice;
        e->b_God = c.god;
        e->b_Start = c.started;
        // Only the values a route accepts are passed on. A blast takes no property and here has no
        // origin, and an element hit uses property_damage alone, so the other columns of such rows
        // have no effect.
        switch (c.via) {
            case DamageCase::Body:
            case DamageCase::Head:
                Part(e, c.via == DamageCase::Head)
                    ->DoBulletHit({0, 1, 0}, {c.damage, c.property_damage, 3, c.property});
                break;
            case DamageCase::Direct:
                e->DoImpactForce(c.damage, c.property_damage, 3, c.property);
                break;
            case DamageCase::Blast:
                e->DoExplodeForce(c.damage, c.property_damage, nullptr);
                break;
            case DamageCase::Element:
                e->DoPropertyDamage(c.property_damage);
                break;
        }
        EXPECT_EQ(1000 - e->f_Hp, c.lost);
        EXPECT_EQ(numbers, c.shown);
        // The enemy goes away before the next row makes its own, so no damage, frost or leftover
        // flag carries over.
        engine::Destroy(e->gameObject());
        h.StepFrames(1);
    }
}

// Pins the two chapter formulas at four points, then shows where the health formula applies: an
// ordinary enemy takes its health from the chapter, a boss keeps what it was given.
TEST_F(DamageRules, HealthAndBulletDamageGrowWithTheChapter) {
    const struct {
        int chapter, health, bullet;
    } rows[] = {{1, 100, 4}, {2, 249, 6}, {10, 2089, 17}, {50, 17483, 47}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.chapter);
        EXPECT_EQ(CharacterEnemy::HealthAtChapter(r.chapter), r.health);
        EXPECT_EQ(CharacterEnemy::BulletDamageAtChapter(r.chapter), r.bullet);
    }
    SetChapter(10);
    auto* plain = engine::GameObject::Create("plain")->AddComponent<CharacterEnemy>();
    auto* boss = engine::GameObject::Create("boss")->AddComponent<CharacterEnemy>();
    // The flag and the health are set before the frame is stepped. After that frame the plain
    // enemy has the 2089 of chapter 10, and the boss still has its 5000 as both current and
    // maximum health.
    boss->b_IsBoss = true;
    boss->f_Hp = 5000;
    h.StepFrames(1);
    EXPECT_EQ(plain->f_Hp, 2089);
    EXPECT_EQ(plain->f_MaxHp, 2089);
    EXPECT_EQ(boss->f_Hp, 5000);
    EXPECT_EQ(boss->f_MaxHp, 5000);
}

// Freezes the enemy at 0 s and again at 1.5 s. At 2.5 s the first freeze would have run out, yet
// it still holds; at 3.6 s, 2.1 s after the second, it has thawed. The ice block and the
// animator's speed must follow the flag both ways.
TEST_F(DamageRules, AFrozenEnemyStandsStillTwoSecondsFromTheLastFreeze) {
    CharacterEnemy* e = MakeEnemy();
    // The enemy is built in code rather than from the prefab, so the test supplies the ice block,
    // switched off, and the animator that freezing acts on.
    auto* ice = engine::GameObject::Create("ice", e->transform());
    ice->SetActive(false);
    e->go_Ice.Reset(ice);
    auto* anim = e->gameObject()->AddComponent<engine::Animator>();
    e->an_CharacterAn.Reset(anim);
    e->DoImpactForce(1, 0, 0, P::ICE);
    EXPECT_TRUE(e->b_Ice);
    EXPECT_TRUE(ice->activeSelf());
    EXPECT_EQ(anim->speed(), 0);
    h.StepSeconds(1.5f);
    e->DoImpactForce(1, 0, 0, P::ICE);  // the thaw starts over
    h.StepSeconds(1.0f);
    EXPECT_TRUE(e->b_Ice);
    h.StepSeconds(1.1f);
    EXPECT_FALSE(e->b_Ice);
    EXPECT_FALSE(ice->activeSelf());
    EXPECT_EQ(anim->speed(), 1);
}

// The burn ticks at once and then about a second apart, three times in all. The enemy hit takes
// the bullet's 100 and three ticks of 100, which makes 400; the next ones take 80 and 60 a tick,
// so c ends at 3 * 60 = 180.
TEST_F(DamageRules, ABurnHurtsTheGroupThreeTimesFallingOffAndNeverHeals) {
    CharacterEnemy* a = MakeEnemy({0, 0, 0});
    CharacterEnemy* b = MakeEnemy({2, 0, 0});
    CharacterEnemy* c = MakeEnemy({0, 0, 4});
    CharacterEnemy* far = MakeEnemy({9, 0, 0});
    // All four join the same group, the far one included, so it is the distance of 9 units and not
    // a missing membership that spares it.
    for (CharacterEnemy* e : {a, b, c, far})
        JoinNode(e);
    a->DoImpactForce(100, 0, 0, P::FIRE);
    EXPECT_EQ(1000 - a->f_Hp, 200);  // the bullet and the first tick
    EXPECT_EQ(1000 - b->f_Hp, 80);
    EXPECT_EQ(1000 - c->f_Hp, 60);
    // Stops just short of the second tick, so b still shows the first 80 alone.
    h.StepSeconds(0.9f);
    EXPECT_EQ(1000 - b->f_Hp, 80);
    engine::Destroy(b->gameObject());  // gone before the next tick: passed over
    // Brings the time to 2.1 s, past the second and third ticks.
    h.StepSeconds(1.2f);
    EXPECT_EQ(1000 - a->f_Hp, 400);
    EXPECT_EQ(1000 - c->f_Hp, 180);
    EXPECT_EQ(far->f_Hp, 1000);
    // In steps of a fifth, as 100, 80 and 60 suggest, the share reaches zero at 5 and would be
    // -0.2 at 6, which would give health back. It has to stay at zero from there on.
    for (int i : {5, 6, 9}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CharacterEnemy::BurnShare(i), 0.0f);
    }
}

// Kills an enemy of 50 health with a hit of 60, then tries each of the other ways to hurt it. The
// killing blow counts as a hit as well as a death; after it neither event fires again, no number
// appears and health stays put.
TEST_F(DamageRules, DeathIsReportedOnceAndLaterHitsChangeNothing) {
    CharacterEnemy* e = MakeEnemy({0, 0, 0}, 50);
    int died = 0, hits = 0;
    e->ED_OnDie.Add([&] { ++died; });
    e->ED_OnHit.Add([&] { ++hits; });
    Part(e, false)->DoBulletHit({0, 1, 0}, {60, 0, 0, P::None});
    EXPECT_TRUE(e->b_IsDie);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(hits, 1);
    // Kept as found instead of being taken as zero, since a killing blow can carry health below
    // it.
    const int hp = e->f_Hp;
    numbers.clear();
    e->DoImpactForce(10, 0, 0, P::FIRE);
    e->DoExplodeForce(10, 0, nullptr);
    e->DoPropertyDamage(10);
    // Called directly, so the guard against a second death has to hold inside the death itself and
    // not only in the hits that lead to it.
    e->CharacterDie(nullptr);
    EXPECT_EQ(e->f_Hp, hp);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(numbers.empty());
}

// Two kills bring the rocket's debris to 2. Once a whole rocket is in stock, a third kill leaves
// the count at 2. Each enemy has 10 health against a blast of 20, so one call is one kill.
TEST_F(DamageRules, EachKillChargesTheRocketOnlyWhileNoneIsInStock) {
    MakeEnemy({0, 0, 0}, 10)->DoExplodeForce(20, 0, nullptr);
    MakeEnemy({3, 0, 0}, 10)->DoExplodeForce(20, 0, nullptr);
    EXPECT_EQ(GoodsManager::GetCount(GoodsType::WeaponDebris, "rpg"), 2);
    GoodsManager::AddGoodsCount(GoodsType::RewardWeapons, "rpg", 1, "null");
    MakeEnemy({6, 0, 0}, 10)->DoExplodeForce(20, 0, nullptr);
    EXPECT_EQ(GoodsManager::GetCount(GoodsType::WeaponDebris, "rpg"), 2);
}

// The shipped enemy: its parts hold still under the animation, and at death the
// ragdoll falls, pushed away from the blast, blackened, its rifle dropped.
TEST_F(DamageRules, TheShippedEnemyFallsAsARagdollPushedFromTheBlast) {
    auto* ground = engine::GameObject::Create("ground");
    // The box is one unit high, so its centre at -0.5 puts the top of the ground at y = 0.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    engine::GameObject* go = h.Instantiate("Entities/Prefabs/Enemy/ch_enemy");
    ASSERT_NE(go, nullptr);
    auto* e = go->GetComponent<CharacterEnemy>();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->lis_Rigidbody.size(), 14u);
    int heads = 0;
    // Each part must point back to this enemy, because a bullet strikes the part and the damage is
    // passed on from there. Adding up the flags checks that exactly one part is the head, the one
    // that earns the bonus.
    for (auto* part : go->GetComponentsInChildren<BodyCharacter>()) {
        EXPECT_EQ(part->sCharacterController.Get(), e);
        heads += part->b_Head;
    }
    EXPECT_EQ(heads, 1);
    h.StepSeconds(0.5f);
    for (const auto& body : e->lis_Rigidbody)
        EXPECT_TRUE(body->isKinematic());
    // An enemy that has not been started loses no health, so without this the blast could not kill
    // it.
    e->b_Start = true;
    auto* blast = engine::GameObject::Create("blast");
    blast->transform()->SetPosition({0, 0.5f, -2});  // behind: the body flies forward
    // Fetched before the blast, so that the test still holds the rifle itself once it has been
    // dropped and has no parent.
    engine::GameObject* rifle = e->go_Weapon.Get();
    ASSERT_NE(rifle, nullptr);
    e->DoExplodeForce(5000, 0, blast->transform());
    ASSERT_TRUE(e->b_IsDie);
    EXPECT_TRUE(go->GetComponent<engine::Ragdoll>()->released());
    EXPECT_FALSE(e->an_CharacterAn->enabled());
    EXPECT_EQ(e->skin_Renderer->sharedMaterial(), e->skin_MaterialBlack.get());
    EXPECT_EQ(rifle->transform()->parent(), nullptr);
    // The reference point is taken after the blast call but before a frame runs. With the blast at
    // z = -2, a push away from it shows as a growing z.
    const engine::Vector3 hips0 = go->transform()->FindDeep("hips")->position();
    // Longer than the tenth of a second that a hit darkens the body, so a black material after
    // this wait comes from the death and not from the flash.
    h.StepSeconds(0.3f);
    for (const auto& body : e->lis_Rigidbody)
        EXPECT_FALSE(body->isKinematic());
    const engine::Vector3 hips1 = go->transform()->FindDeep("hips")->position();
    EXPECT_GT(hips1.z - hips0.z, 0.5f) << "pushed away from the blast";
    EXPECT_EQ(e->skin_Renderer->sharedMaterial(), e->skin_MaterialBlack.get()) << "black for good";
}

}  // namespace
}  // namespace game::leveltest

namespace game::leveltest {
namespace {

// Fires twenty shots with each weapon, since the aim is scattered and one shot would prove little.
// The damage is the 6 that belongs to chapter 2, with no element, and the boss flag travels with
// the shot. Straight and thrown shots are then judged by different geometry.
TEST_F(DamageRules, EnemyShotsCarryTheChapterDamageAndFlyAtTheTarget) {
    SetChapter(2);
    CharacterEnemy* e = MakeEnemy({0, 0, 0});
    e->b_IsBoss = true;
    auto* target = engine::GameObject::Create("target");
    target->transform()->SetPosition({0, 1.5f, 12});
    e->tran_Target.Reset(target->transform());
    const engine::Vector3 from = e->transform()->position();
    for (const char* weapon : {"m4a1", "pan"}) {
        SCOPED_TRACE(weapon);
        e->temp_Weapon = WeaponTemplate::Tem(std::string(weapon));
        ASSERT_TRUE(e->temp_Weapon);
        const bool thrown = e->temp_Weapon->en_ShotType == ShotType::Throw;
        for (int i = 0; i < 20; ++i) {
            const EnemyShot shot = e->DoShoting();
            EXPECT_EQ(shot.hit.damage, 6);
            EXPECT_EQ(shot.hit.property_damage, 0);
            EXPECT_TRUE(shot.isBoss);
            if (!thrown) {
                // Straight at a point within 0.4 of the target: off the line by at most that.
                const engine::Vector3 to = target->transform()->position() - from;
                // For a direction of unit length, the length of the cross product is the distance
                // from the target to the line of fire. A scatter of 0.4 on each axis is at most
                // 0.4 * sqrt(3), about 0.69, and the rest of the limit allows for rounding.
                const float off = glm::length(glm::cross(shot.direction, to));
                EXPECT_LE(off, 0.4f * std::sqrt(3.0f) + 1e-3f);
                EXPECT_EQ(shot.speed, 0.0f);
                continue;
            }
            // The arc passes within a unit (per axis) of the target at some moment 0.7 - 1.8 s.
            const engine::Vector3 v = shot.direction * shot.speed;
            float best = 1e9f;
            // Samples the arc and keeps the closest approach. Twelve units in 0.7 s is about 17
            // units a second, so being half a step of 0.005 s off moves the point by some 0.04,
            // which the slack of 0.05 below covers.
            for (float t = 0.7f; t <= 1.8f; t += 0.005f) {
                const engine::Vector3 at =
                    from + v * t + engine::Vector3(0, -9.81f * 0.5f * t * t, 0);
                best = std::min(best, glm::length(at - target->transform()->position()));
            }
            EXPECT_LE(best, std::sqrt(3.0f) + 0.05f);
        }
    }
    // Flight time 2 and gravity -10: x is 4 / 2 = 2, z is 8 / 2 = 4, and y has to make up for the
    // fall, 0.5 * 10 * 2 = 10. As a check, 10 * 2 - 5 * 4 = 0, the target's height.
    const engine::Vector3 v = CharacterEnemy::ThrowVelocity({0, 0, 0}, {4, 0, 8}, 2, -10);
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 10);
    EXPECT_FLOAT_EQ(v.z, 4);
}

}  // namespace
}  // namespace game::leveltest

namespace game::leveltest {
namespace {

// Uses the shipped prefab because the flash swaps real materials. It follows one enemy from
// untouched, with no bar and the normal material, through a body hit and a head hit, and back to
// the normal material.
TEST_F(DamageRules, AHitFlashesTheBodyDarkForATenthOfASecond) {
    engine::GameObject* go = h.Instantiate("Entities/Prefabs/Enemy/ch_enemy");
    auto* e = go->GetComponent<CharacterEnemy>();
    ASSERT_TRUE(e->skin_Renderer && e->skin_MaterialNormal && e->skin_MaterialBlack);
    h.StepFrames(1);
    e->b_Start = true;
    EXPECT_EQ(e->skin_Renderer->sharedMaterial(), e->skin_MaterialNormal.get());
    EXPECT_FALSE(e->b_HudVisible) << "the bar appears at the first hit";
    e->DoImpactForce(1, 0, 0, PropertyType::None);
    EXPECT_TRUE(e->IsFlashing());
    EXPECT_TRUE(e->b_HudVisible);
    engine::Transform* head = go->transform()->FindDeep("head");
    numbers.clear();
    // This enemy comes straight from the prefab, so the test hooks up the recording of its numbers
    // itself.
    e->ED_OnDropNumber.Add([this](std::string panel, int amount, int type) {
        numbers.push_back({panel, amount, type});
    });
    head->gameObject()->GetComponent<BodyCharacter>()->DoBulletHit(head->position(),
                                                                   {20, 0, 2, PropertyType::None});
    // 20 on the head becomes 22 with the bonus of a tenth, and type 10 takes the place of the type
    // 2 sent with the hit.
    EXPECT_EQ(numbers, (std::vector<Number>{{kN, 22, 10}}));
    ASSERT_NE(head->Find("fx_hit_body"), nullptr) << "the hit effect, under the part";
    // No frame has run since the head hit, so these 0.15 s count from it and outlast the flash.
    h.StepSeconds(0.15f);
    EXPECT_FALSE(e->IsFlashing());
    EXPECT_EQ(e->skin_Renderer->sharedMaterial(), e->skin_MaterialNormal.get());
}

}  // namespace
}  // namespace game::leveltest
