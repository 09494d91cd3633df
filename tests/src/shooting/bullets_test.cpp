/*
 * Checks what bullets do on contact, in flight and when they are used up. Tests build a bullet
 * with MakeBullet and call Fire, then either step the harness through real physics or call
 * CollisionEnter directly to skip the flight. SpyBody records the hit data it is given, and Pooled
 * tells whether an object went back to PoolManager. Gold is shared state, so tests compare it with
 * a count read beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/level/body_controller.h"
#include "src/level/character_controller.h"
#include "src/level/character_enemy.h"
#include "src/level/plane_controller.h"
#include "src/level/prop_shelter.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/bullet_arrow.h"
#include "src/shooting/bullet_grenade.h"
#include "src/shooting/bullet_kinds.h"
#include "src/shooting/bullet_pan.h"
#include "src/shooting/particle_system_target.h"
#include "src/shooting/sound_3d.h"
#include "src/ui/pool_manager.h"
#include "tests/common/sound_platform.h"

namespace game {

// Records what bullets hand over.
class SpyBody : public BodyController {
    RAILSHOT_COMPONENT(SpyBody, BodyController)
  public:
    std::vector<BulletHitData> hits;
    void DoBulletHit(const engine::Vector3&, int damage, int property_damage, int damageType,
                     PropertyType en_PropertyType) override {
        // One entry is kept per call, so the size of the list is the number of hits delivered, and
        // a double hit shows up as 2.
        hits.push_back({damage, property_damage, damageType, en_PropertyType});
    }
};
RAILSHOT_REGISTER_COMPONENT(SpyBody)

namespace {

using engine::GameObject;
using engine::Vector3;

// All four fields must match, so the right damage with the wrong damage type or property still
// fails.
bool operator==(const BulletHitData& a, const BulletHitData& b) {
    return a.damage == b.damage && a.property_damage == b.property_damage &&
           a.damageType == b.damageType && a.en_PropertyType == b.en_PropertyType;
}

// The one layer that MakeBullet puts into HitLayer. A box placed here is a proper target; a box on
// another layer is not.
constexpr int kPartLayer = 12;

class BulletsTest : public ::testing::Test {
  protected:
    BulletsTest() {
        engine::Preferences::Close();
        h.NewScene();
        testing_support::CreateSoundPlatform(false);
        // Set for every test, because the arcs and drops checked below are worked out with this
        // value.
        engine::Physics::SetGravity({0, -9.81f, 0});
    }
    ~BulletsTest() override { engine::Preferences::Close(); }

    // The collider, the body and the child named model are added before the bullet component, and
    // UpdateModule runs last, when all of them and HitLayer are in place. Gravity is off, so tests
    // of falling projectiles switch it on themselves. Bullets given the same name share a pool.
    template <class T>
    T* MakeBullet(const std::string& name, Vector3 at = {0, 0, 0}) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        GameObject::Create("model", go->transform());
        auto* b = go->AddComponent<T>();
        b->HitLayer = engine::LayerMask::Of({kPartLayer});
        b->UpdateModule();
        return b;
    }
    // The position is the centre, so a box of size 1 at z = 10 has its near face at 9.5, the
    // contact point many tests pass to CollisionEnter.
    static GameObject* Box(const std::string& name, int layer, Vector3 at, float size = 1.0f) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(size));
        return go;
    }
    static SpyBody* Part(Vector3 at = {0, 0, 10}, int layer = kPartLayer) {
        return Box("part", layer, at)->AddComponent<SpyBody>();
    }
    // Finds the pool by the object's name, then compares pointers, since several bullets in one
    // test can share a name.
    static bool Pooled(GameObject* go) {
        for (auto& r : PoolManager::Instance()->_poolDic[go->name()])
            if (r.Get() == go) return true;
        return false;
    }
    static int Gold() { return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count; }

    engine::testing::Harness h;
};

// Who takes what from a straight bullet, by the layer it lands on and its shooter.
TEST_F(BulletsTest, ContactDeliversTheHitDataToWhatItTouched) {
    struct Case {
        const char* what;
        int layer;
        bool isBoss;
        int bodyHits, shelterLoss, planeLoss;
        // Defaulted to true, so only the case with an aircraft that has not started needs to spell
        // it out.
        bool planeStarted = true;
    };
    const Case cases[] = {
        {"body part on a hit layer", kPartLayer, false, 1, 0, 0},
        {"body part off the hit layers", BulletController::kCharacterLayer, true, 0, 0, 0},
        {"shelter, player bullet", BulletController::kShelterLayer, true, 0, 1, 0},
        {"shelter, enemy bullet", BulletController::kShelterLayer, false, 0, 0, 0},
        {"aircraft", BulletController::kAircraftLayer, false, 0, 0, 40},
        {"aircraft not yet under way", BulletController::kAircraftLayer, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* target = Box("target", c.layer, {0, 0, 10});
        auto* spy = target->AddComponent<SpyBody>();
        // Each thing on its own layer, as in a level; a body part answers anywhere.
        PropShelter* shelter = nullptr;
        PlaneController* plane = nullptr;
        if (c.layer == BulletController::kShelterLayer) {
            shelter = target->AddComponent<PropShelter>();
            // With this flag set, only a bullet whose b_IsBoss is true costs the shelter a point.
            // The case table calls that one the player's bullet.
            shelter->b_OnlyBossCanHit = true;
            shelter->i_Hp = 10;
        }
        if (c.layer == BulletController::kAircraftLayer) {
            plane = target->AddComponent<PlaneController>();
            plane->f_Hp = plane->f_MaxHp = 1000;
            plane->b_Start = c.planeStarted;
        }
        h.StepFrames(1);
        // Checked after a frame has run: a component that moved its object to another layer on
        // starting would silently turn this case into a different one.
        ASSERT_EQ(target->layer(), c.layer);

        auto* b = MakeBullet<BulletBarrett>("bullet_rifle");
        b->SetHit({40, 7, 3, PropertyType::FIRE});
        b->b_IsBoss = c.isBoss;
        int markers = 0;
        b->ED_OnHitTarget = [&markers] { ++markers; };
        b->Fire({0, 0, 1});
        b->CollisionEnter(target, {0, 0, 9.5f});

        ASSERT_EQ(static_cast<int>(spy->hits.size()), c.bodyHits);
        if (c.bodyHits) {
            EXPECT_TRUE(spy->hits[0] == (BulletHitData{40, 7, 3, PropertyType::FIRE}));
        }
        // The sight marks every hit that hurts, an aircraft's as a body's.
        EXPECT_EQ(markers, c.bodyHits + (c.planeLoss > 0 ? 1 : 0));
        EXPECT_EQ(shelter ? 10 - shelter->i_Hp : 0, c.shelterLoss);
        // The aircraft loses 40, the plain damage; the property damage of 7 is not added.
        EXPECT_EQ(plane ? 1000 - plane->f_Hp : 0, c.planeLoss);
        // Any contact uses the bullet up, including those in the table that hurt nothing.
        EXPECT_TRUE(b->b_BulletFailure);
        EXPECT_FALSE(b->gameObject()->activeSelf());
        EXPECT_TRUE(Pooled(b->gameObject()));
        // Removed at once, because the next case puts its own target in the same place.
        h.world().DestroyImmediate(target);
    }
}

// A real flight: one hit however long it stays in contact, then the pool; a miss comes
// back when its lifetime ends.
TEST_F(BulletsTest, FlyingBulletHitsOnceAndEveryBulletComesBack) {
    SpyBody* spy = Part({0, 0, 5});
    auto* hit = MakeBullet<BulletBarrett>("bullet_pistol");
    hit->Fire({0, 0, 1});
    // Starts off to the side and flies away from the part, so only its lifetime can end it: still
    // out after 0.5 s, back by 3.5 s.
    auto* miss = MakeBullet<BulletBarrett>("bullet_pistol", {5, 0, 0});
    miss->Fire({1, 0, 0});
    h.StepSeconds(0.5f);
    ASSERT_EQ(spy->hits.size(), 1u);
    // SetHit was not called, so this is the damage the bullet carries without it.
    EXPECT_EQ(spy->hits[0].damage, 50);
    EXPECT_TRUE(Pooled(hit->gameObject()));
    EXPECT_FALSE(Pooled(miss->gameObject()));
    h.StepSeconds(3.0f);
    EXPECT_TRUE(Pooled(miss->gameObject()));
    // A pooled bullet must be at rest, or its next user would inherit the old motion.
    EXPECT_EQ(miss->srigidbody->velocity(), Vector3(0.0f));

    auto* rocket = MakeBullet<BulletRpg>("bullet_rpg");
    rocket->Fire({0, 0, 1});
    rocket->DoDestroy();
    // The model vanishes at once, but the object itself stays out of the pool until its effect has
    // had time to play.
    EXPECT_FALSE(rocket->tran_Model->gameObject()->activeSelf());
    EXPECT_FALSE(Pooled(rocket->gameObject()));  // the blast plays first
    h.StepSeconds(2.3f);
    EXPECT_TRUE(Pooled(rocket->gameObject()));
}

TEST_F(BulletsTest, ShotgunPelletsCarryOnlyTheDamageSpreadAndComeBackWithTheCarrier) {
    // As shipped: the carrier has no body of its own, only its pellets touch things.
    auto* carrier = GameObject::Create("bullet_shotgun")->AddComponent<BulletShotgun>();
    carrier->b_Destroy = false;
    std::vector<BulletBarrett*> pellets;
    for (int i = 0; i < 6; ++i) {
        auto* p = MakeBullet<BulletBarrett>("pellet");
        p->transform()->SetParent(carrier->transform(), false);
        // left over from an earlier shot
        p->en_PropertyType = PropertyType::ICE;
        p->i_DamageType = 10;
        p->ED_OnHitTarget = [] { FAIL() << "pellets raise no hit marker"; };
        pellets.push_back(p);
    }
    carrier->UpdateModule();
    ASSERT_EQ(carrier->sBulletBarrett.size(), 6u);
    carrier->SetHit({30, 4, 2, PropertyType::FIRE});
    const Vector3 aim = glm::normalize(Vector3(0, 0.2f, 1));
    // The direction is given at length 2 on purpose. The check below that velocity divided by
    // f_Speed has length 1 shows that the length of the argument does not change a pellet's speed.
    carrier->Fire(aim * 2.0f);
    for (auto* p : pellets) {
        // Damage 30 and property damage 4 are passed on, while the damage type and property are
        // reset. Neither the carrier's 2 and FIRE nor the stale 10 and ICE may survive.
        EXPECT_TRUE(p->Hit() == (BulletHitData{30, 4, 0, PropertyType::None}));
        const Vector3 d = p->srigidbody->velocity() / p->f_Speed;
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
        // The limit is 0.04 * 2 * 1.732, about 0.139, which for unit vectors means at most some 8
        // degrees off the aim.
        EXPECT_LT(glm::length(d - aim), 0.04f * 2 * std::sqrt(3.0f));
    }
    // The first pellet gets no spread, so one shot of the six goes exactly where the player aims.
    EXPECT_LT(glm::length(pellets[0]->srigidbody->velocity() / pellets[0]->f_Speed - aim), 1e-5f);

    SpyBody* spy = Part({0, 0, 10});
    pellets[0]->CollisionEnter(spy->gameObject(), {});
    h.StepFrames(1);
    // One spent pellet is not enough: the carrier has to stay out while others are still flying.
    EXPECT_FALSE(Pooled(carrier->gameObject()));
    h.StepSeconds(3.2f);  // the rest run out of lifetime
    EXPECT_TRUE(Pooled(carrier->gameObject()));
    for (auto* p : pellets)
        EXPECT_FALSE(Pooled(p->gameObject()));
    // Pellets belong to their carrier and return as its children. Were one pooled by itself, it
    // could be handed out while still part of the shotgun bullet.
    EXPECT_TRUE(PoolManager::Instance()->_poolDic["pellet"].empty());
}

TEST_F(BulletsTest, GrenadeFollowsItsArcToTheTarget) {
    const Vector3 g(0, -9.81f, 0);
    for (float t : {0.5f, 1.0f, 2.0f}) {
        const Vector3 from(0, 1, 0), to(6, -2, 8);
        // The velocity has to be (to - from) / t - g * t / 2. For t = 1 that is (6, -3 + 4.905, 8)
        // = (6, 1.905, 8), and the height at landing is 1 + 1.905 - 4.905 = -2, as asked.
        const Vector3 v = BulletGrenade::LaunchVelocity(from, to, t, g);
        const Vector3 landed = from + v * t + 0.5f * g * t * t;
        EXPECT_NEAR(glm::length(landed - to), 0.0f, 1e-4f) << t;
    }
    // Flight times that cannot be divided by sensibly must still give finite numbers, since a NaN
    // velocity would spread into the body's position.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        const Vector3 v = BulletGrenade::LaunchVelocity({0, 0, 0}, {3, 0, 0}, bad, g);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << bad;
    }

    auto* grenade = MakeBullet<BulletGrenade>("bullet_grenade", {0, 1, 0});
    grenade->srigidbody->SetUseGravity(true);
    grenade->f_Dynamics = 1.0f;
    grenade->b_Destroy = false;
    grenade->Fire({4, 1, 6});
    EXPECT_FALSE(grenade->sMeshCollider->enabled());  // leaves the hand untouched
    h.StepSeconds(0.45f);
    EXPECT_FALSE(grenade->sMeshCollider->enabled());
    // The collider comes on somewhere between 0.45 s and 0.65 s of flight.
    h.StepSeconds(0.2f);
    EXPECT_TRUE(grenade->sMeshCollider->enabled());
    h.StepSeconds(0.35f);
    // The three steps make 1.0 s, the value given to f_Dynamics. The margin of 0.3 allows for the
    // difference between stepped physics and the exact curve.
    EXPECT_LT(glm::length(grenade->transform()->position() - Vector3(4, 1, 6)), 0.3f);
}

TEST_F(BulletsTest, GrenadeDamageGrowsWithTheChapterAndStaysInRange) {
    struct Case {
        int chapter, damage, atkElement;
    };
    // The third column is a tenth of the damage rounded down, as in 251 to 25 and 2137 to 213. The
    // last row shows that a huge chapter number still gives a result that fits an int.
    const Case cases[] = {
        {1, 100, 10}, {2, 251, 25}, {10, 2137, 213}, {1000000000, 1000000000, 100000000}};
    for (const Case& c : cases) {
        engine::Preferences::SetInt(std::string(PrefsKeys::kChapterIndex), c.chapter);
        for (PropertyType skin : {PropertyType::ATK, PropertyType::FIRE}) {
            auto* g = MakeBullet<BulletGrenade>("bullet_grenade");
            g->en_ThrowerProperty = skin;
            g->Fire({0, 0, 5});
            EXPECT_EQ(g->i_Damage, c.damage) << c.chapter;
            // Only a thrower with the ATK property adds property damage; with FIRE it is 0 while
            // the plain damage stays the same.
            EXPECT_EQ(g->i_PropertyDamage, skin == PropertyType::ATK ? c.atkElement : 0)
                << c.chapter;
            g->DoDestroy();
        }
    }
}

// The blast sweeps a sphere of radius 5 up from the grenade: near characters and
// shelters take it, loose bodies are pushed, anything farther is untouched.
TEST_F(BulletsTest, GrenadeBlastReachesWhatIsNearItsSweep) {
    auto character = [](Vector3 at, bool started) {
        GameObject* go = Box("soldier", BulletController::kCharacterLayer, at);
        auto* c = go->AddComponent<CharacterController>();
        c->f_Hp = c->f_MaxHp = 1000;
        c->b_Start = started;
        return c;
    };
    CharacterController* near = character({3, 0, 0}, true);
    CharacterController* above = character({0, 30, 0}, true);  // along the sweep
    CharacterController* far = character({12, 0, 0}, true);
    // As close as the first character, but not started, so the blast must leave it alone.
    CharacterController* idle = character({-3, 0, 0}, false);
    GameObject* wall = Box("sandbag", BulletController::kShelterLayer, {0, 0, 3});
    auto* shelter = wall->AddComponent<PropShelter>();
    shelter->i_Hp = 10;
    shelter->i_ExplodeDamage = 4;
    GameObject* crate = Box("crate", BulletController::kLooseLayer, {0, 0, -3});
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    crateBody->SetUseGravity(false);
    h.StepFrames(1);

    auto* g = MakeBullet<BulletGrenade>("bullet_grenade");
    g->Fire({0, 0, 0});
    // Set after Fire, which works the damage out from the chapter and would overwrite values given
    // earlier.
    g->i_Damage = 300;
    g->i_PropertyDamage = 30;
    g->CollisionEnter(GameObject::Create("ground"), {0, 0, 0});
    // Characters take both parts of the damage, 300 + 30.
    EXPECT_EQ(near->f_Hp, 1000 - 330);
    EXPECT_EQ(above->f_Hp, 1000 - 330);
    EXPECT_EQ(far->f_Hp, 1000);
    EXPECT_EQ(idle->f_Hp, 1000);
    // A shelter loses its own i_ExplodeDamage, 10 - 4 = 6, whatever the grenade's damage is.
    EXPECT_EQ(shelter->i_Hp, 6);
    // The crate stands at z = -3, so being pushed away from the blast means a negative z velocity.
    EXPECT_LT(crateBody->velocity().z, -0.5f);
    EXPECT_TRUE(Pooled(g->gameObject()));
}

TEST_F(BulletsTest, PanBouncesWithHalvingDamageAndPaysGoldOnce) {
    SpyBody* spy = Part();
    GameObject* gong = Box("gong", BulletController::kGoldLayer, {0, 0, 20});
    auto* pan = MakeBullet<BulletPan>("bullet_pan");
    pan->i_Damage = 100;
    pan->Fire({0, 0, 1});
    const int gold = Gold();
    pan->CollisionEnter(spy->gameObject(), {0, 0, 9.5f});
    pan->CollisionEnter(gong, {0, 0, 19.5f});
    // Off the gong the pan goes straight up and keeps none of its forward motion.
    EXPECT_EQ(pan->srigidbody->velocity(), Vector3(0, BulletPan::kBounceUp, 0));
    // The second touch of the gong pays nothing more, yet it still counts as a contact and halves
    // the damage.
    pan->CollisionEnter(gong, {0, 0, 19.5f});
    EXPECT_FALSE(pan->b_BulletFailure);
    pan->CollisionEnter(spy->gameObject(), {0, 0, 9.5f});
    EXPECT_TRUE(pan->b_BulletFailure);  // a fifth contact would be ignored
    ASSERT_EQ(spy->hits.size(), 2u);
    EXPECT_EQ(spy->hits[0].damage, 100);
    // Every contact halves the damage, the gong's included: 100, 50, 25, then 12, as the half is
    // dropped. The part is touched first and fourth, so it sees 100 and 12.
    EXPECT_EQ(spy->hits[1].damage, 12);
    // No gold point is set here, so the gold is already paid without a frame being stepped.
    EXPECT_EQ(Gold() - gold, BulletPan::kGold);
    EXPECT_FALSE(Pooled(pan->gameObject()));
    h.StepSeconds(pan->f_DestroyTime + 0.2f);
    EXPECT_TRUE(Pooled(pan->gameObject()));

    // Touching nothing it still comes back.
    auto* lost = MakeBullet<BulletPan>("bullet_pan", {50, 0, 0});
    lost->Fire({1, 0, 0});
    // A pan that hits nothing needs longer to return than one that is used up, hence twice the
    // time.
    h.StepSeconds(2 * lost->f_DestroyTime + 0.3f);
    EXPECT_TRUE(Pooled(lost->gameObject()));
}

TEST_F(BulletsTest, ArrowFliesStraightThenDropsAndPushesLooseObjects) {
    auto* arrow = MakeBullet<BulletArrow>("bullet_arrow");
    arrow->srigidbody->SetUseGravity(true);
    arrow->Fire({0, 0, 1});
    h.StepSeconds(0.15f);
    // Gravity is on for this body, yet the first stretch stays level; the fall shows only in the
    // next 0.3 s.
    EXPECT_NEAR(arrow->srigidbody->velocity().y, 0.0f, 1e-4f);
    h.StepSeconds(0.3f);
    EXPECT_LT(arrow->srigidbody->velocity().y, -0.5f);
    EXPECT_NEAR(
        glm::dot(arrow->transform()->forward(), glm::normalize(arrow->srigidbody->velocity())),
        1.0f, 1e-3f);  // nose first

    GameObject* crate = Box("crate", BulletController::kNoArrowLayer, {0, 0, 30});
    crate->SetLayer(BulletController::kLooseLayer);
    auto* body = crate->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    h.StepFrames(1);
    auto* second = MakeBullet<BulletArrow>("bullet_arrow", {0, 0, 28});
    second->Fire({0, 0, 1});
    crate->SetLayer(BulletController::kNoArrowLayer);  // keeps no remains, so none asked for
    second->CollisionEnter(crate, {0, 0, 29.5f});
    EXPECT_EQ(body->velocity(), Vector3(0.0f));  // only loose objects are pushed
    EXPECT_TRUE(second->b_BulletFailure);
    // The arrow is spent at once, but its return waits for the frame to end, so it is looked for
    // again after one step.
    EXPECT_FALSE(Pooled(second->gameObject()));  // at the end of the frame
    h.StepFrames(1);
    EXPECT_TRUE(Pooled(second->gameObject()));
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

// A hit shows one look and one sound: a character's body part plays its own blood, the
// surface look of a bullet without one comes only where no character was touched.
TEST_F(BulletsTest, EachImpactShowsOneEffectAndOneSound) {
    Sound2DKey2AudioProxy::Install();  // body parts name their sounds by key
    // Counts objects in the whole scene by name. Looks from earlier cases may still be there, so
    // only the difference before and after a contact is meaningful.
    auto effects = [this](const std::string& name) {
        int n = 0;
        for (auto* t : h.world().FindObjectsOfType<engine::Transform>())
            n += t->gameObject()->name() == name;
        return n;
    };
    auto sounds = [this] {
        return static_cast<int>(h.world().FindObjectsOfType<engine::AudioSource>().size());
    };
    struct Case {
        const char* what;
        int layer;
        bool character;
        const char* effect;  // the one shown
    };
    // A character's parts and capsule show no surface look of the bullet's; only the part on a hit
    // layer answers, with its own effect. Where no effect is named, no sound is expected either.
    const Case cases[] = {
        {"body part on a hit layer", kPartLayer, true, "fx_hit_body"},
        {"body part off the hit layers", CharacterController::kPlayerRagdollLayer, false, ""},
        {"character capsule", BulletController::kCharacterLayer, false, ""},
        {"shelter", BulletController::kShelterLayer, false, "HitWood"},
        {"aircraft", BulletController::kAircraftLayer, false, "HitMetal"},
        {"ground", 0, false, "HitGround"},
    };
    const char* looks[] = {"fx_hit_body", "HitBody", "HitHead", "HitWood", "HitMetal", "HitGround"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* target = Box("target", c.layer, {0, 0, 10});
        if (c.character) {
            auto* e = GameObject::Create("enemy")->AddComponent<CharacterEnemy>();
            // The part hangs under an enemy, as it would on a real character, and all of it is set
            // up before the frame that starts the components.
            target->transform()->SetParent(e->transform());
            auto* part = target->AddComponent<BodyCharacter>();
            part->str_EffectName = "fx_hit_body";
            part->str_SoundName = "hit_body";
        }
        h.StepFrames(1);
        const int soundsBefore = sounds();
        std::map<std::string, int> before;
        for (const char* l : looks)
            before[l] = effects(l);
        auto* b = MakeBullet<BulletBarrett>("bullet_rifle");
        b->Fire({0, 0, 1});
        b->CollisionEnter(target, {0, 0, 9.5f});
        for (const char* l : looks)
            EXPECT_EQ(effects(l) - before[l], std::string(l) == c.effect ? 1 : 0) << l;
        EXPECT_EQ(sounds() - soundsBefore, *c.effect ? 1 : 0);
        h.world().DestroyImmediate(target);
    }
}

// The pan's gong: a ring one can hear, and gold that flies to the gold point and is paid
// when it lands there, not before.
TEST_F(BulletsTest, PanGoldFliesToTheGoldPointAndIsPaidOnArrival) {
    Sound2DKey2AudioProxy::Install();  // the coins' arrival sound
    GameObject* gong = Box("gong", BulletController::kGoldLayer, {0, 0, 20});
    auto* point = GameObject::Create("gold point");
    point->transform()->SetPosition({6, 9, 12});
    auto* pan = MakeBullet<BulletPan>("bullet_pan", {0, 0, 19});
    pan->tran_GoldPoint.Reset(point->transform());
    pan->str_EffectName = "HitMetal";  // as shipped: no surface sound besides the ring
    pan->Fire({0, 0, 1});
    const int gold = Gold();
    // Kept as a list, so that the sound sources added by the contact can be told from those
    // already there.
    const auto soundsBefore = h.world().FindObjectsOfType<engine::AudioSource>();
    pan->CollisionEnter(gong, {0, 0, 19.5f});

    int rings = 0;
    for (auto* a : h.world().FindObjectsOfType<engine::AudioSource>())
        if (std::find(soundsBefore.begin(), soundsBefore.end(), a) == soundsBefore.end()) {
            ++rings;
            EXPECT_NE(a->clip, nullptr);
            // The ring has to come from the point of contact, not from the pan's own position or
            // the origin.
            EXPECT_NEAR(glm::length(a->transform()->position() - Vector3(0, 0, 19.5f)), 0, 1e-4f);
        }
    EXPECT_EQ(rings, 1);
    auto flights = h.world().FindObjectsOfType<ParticleSystemTarget>();
    ASSERT_EQ(flights.size(), 1u);
    engine::ParticleSystem* coins = flights[0]->currentParticleSystem.Get();
    ASSERT_NE(coins, nullptr);
    // The flight component may sit on a child, so the effect is recognised by the name of its root
    // object.
    EXPECT_EQ(flights[0]->gameObject()->transform()->root()->gameObject()->name(),
              std::string(BulletPan::kGoldEffect));

    // Starts far above any real distance and keeps the closest approach of any coin over all the
    // frames so far.
    float nearest = 1e9f;
    std::vector<engine::Particle> ps;
    bool paidEarly = false;
    // Ends as soon as the gold changes; the limit of 180 frames keeps a payment that never comes
    // from hanging the test.
    for (int i = 0; i < 180 && Gold() == gold; ++i) {
        h.StepFrames(1);
        const int n = coins->GetParticles(ps);
        for (int k = 0; k < n; ++k)
            nearest =
                std::min(nearest, glm::length(ps[k].position - point->transform()->position()));
        // Payment counts as early if the gold has changed while no coin has yet come within 1 unit
        // of the point.
        paidEarly = paidEarly || (Gold() != gold && nearest > 1.0f);
    }
    EXPECT_EQ(Gold() - gold, BulletPan::kGold);
    EXPECT_FALSE(paidEarly);
    EXPECT_LT(nearest, 1.0f);
    h.StepSeconds(1.0f);
    // Checked again a second later, since coins that land after the first must not pay a second
    // time.
    EXPECT_EQ(Gold() - gold, BulletPan::kGold);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Fast bullets against a thin body part: a straight bullet crosses metres per physics
// step, yet it must not pass through a hand-sized target.
TEST_F(BulletsTest, FastBulletsDoNotPassThroughThinParts) {
    // Even the slowest bullet crosses the 0.2 thick box in 0.2 / 50 = 4 ms, so checking only its
    // position at each physics step could miss it.
    for (float speed : {50.0f, 110.0f, 160.0f}) {
        SCOPED_TRACE(speed);
        GameObject* part = Box("part", kPartLayer, {0, 0, 20}, 0.2f);
        auto* spy = part->AddComponent<SpyBody>();
        h.StepFrames(1);
        auto* b = MakeBullet<BulletBarrett>("bullet_sniper");
        // Continuous collision is what catches the part between two steps, and it has to work for
        // a trigger collider too.
        b->srigidbody->SetContinuousCollision(true);
        b->GetComponent<engine::SphereCollider>()->SetIsTrigger(true);
        b->f_Speed = speed;
        b->Fire({0, 0, 1});
        // The slowest bullet needs 20 / 50 = 0.4 s to arrive, so half a second is enough for all
        // three speeds.
        h.StepSeconds(0.5f);
        EXPECT_EQ(spy->hits.size(), 1u);
        h.world().DestroyImmediate(part);
    }
}

}  // namespace
}  // namespace game
