// The player character: health from the upgrade level and the skin, the headwear on
// its attach point, the shield pulses and the healing of skins, death in slow motion,
// and the mesh swap onto another skeleton.
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/model/model.h"
#include "src/archive/goods_manager.h"
#include "src/level/change_skin.h"
#include "src/level/character_player.h"
#include "src/level/level_controller.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/bullet_controller.h"
#include "src/shooting/weapon_controller.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

// Tests here share one pattern: Make builds a ready player, Wear puts on a skin by its table key,
// and the harness steps time while health, flags and events are checked. Goods counts, the skin
// table and the time scale live outside the player, so a test that changes them works with
// differences or puts them back.
class Player : public LevelFixture {
  protected:
    // The time scale is global and death lowers it. Resetting it here also covers a test that
    // stops early on a failed ASSERT, so the next one does not start in slow motion.
    ~Player() override { engine::Time::SetTimeScale(1); }

    // The shipped player model, or a bare object without attach points.
    CharacterPlayer* Make(bool model = true) {
        engine::GameObject* go =
            model
                ? engine::Resources::Load<engine::Model>("Entities/Models/ch_player")->Instantiate()
                : engine::GameObject::Create("bare");
        go->AddComponent<SkinController>();
        auto* p = go->AddComponent<CharacterPlayer>();
        // One frame passes between adding the components and ReadyComplete, so the player is made
        // ready only after the engine has stepped it once.
        h.StepFrames(1);
        p->ReadyComplete();
        return p;
    }
    // The key must exist in the skin table, since the row found is handed straight to UpdateSkin.
    static void Wear(CharacterPlayer* p, const char* key) { p->UpdateSkin(SkinTemplate::Tem(key)); }
};

TEST_F(Player, HealthFollowsTheCharacterLevelAndTheHealthSkin) {
    const struct Row {
        int level;
        const char* skin;
        // The health skin adds a tenth: 200 becomes 220, and 649 * 1.1 = 713.9 comes out as 714.
        int hp;
    } rows[] = {{0, "helmet", 200}, {0, "cowboy", 220}, {3, "helmet", 649}, {3, "cowboy", 714}};
    CharacterPlayer* p = Make();
    int level = 0;
    for (const Row& row : rows) {
        // The store adds to a count and the rows give absolute levels, so only the difference is
        // added: 0, 0, 3, then 0. Wear follows because putting on a skin is what recomputes the
        // health.
        SCOPED_TRACE(row.skin);
        GoodsManager::AddGoodsCount(GoodsType::AttributeLevel, "CharacterLevel", row.level - level,
                                    "test");
        level = row.level;
        Wear(p, row.skin);
        EXPECT_EQ(p->f_MaxHp, row.hp);
        EXPECT_EQ(p->f_Hp, row.hp);
    }
    // The same skin again keeps its headwear but still fills the health up.
    engine::GameObject* hat = p->sSkinController->go_Skin.Get();
    ASSERT_NE(hat, nullptr);
    // Damage first, 714 - 100 = 614, so that the refill by the same skin can be seen.
    p->DoImpactForce(100, 0, 0, PropertyType::None);
    EXPECT_EQ(p->f_Hp, 614);
    Wear(p, "cowboy");
    EXPECT_EQ(p->f_Hp, 714);
    // Comparing the pointer shows that the very same object is kept, not an equal one built anew.
    EXPECT_EQ(p->sSkinController->go_Skin.Get(), hat);
}

TEST_F(Player, HeadwearSitsOnItsAttachPointOrIsLeftOutWithAnError) {
    CharacterPlayer* p = Make();
    Wear(p, "viking");
    engine::GameObject* hat = p->sSkinController->go_Skin.Get();
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->transform()->parent()->gameObject()->name(), "head_point");
    EXPECT_EQ(hat->layer(), SkinController::kHeadwearLayer);
    EXPECT_EQ(p->sSkinController->en_PropertyType, PropertyType::ATK);
    // A Ref notices destruction, which the raw hat pointer cannot. The frame stepped after the
    // change gives the old headwear time to go.
    engine::Ref<engine::GameObject> old(hat);
    Wear(p, "crown");
    h.StepFrames(1);
    EXPECT_FALSE(old);  // the old one is gone
    EXPECT_TRUE(p->sSkinController->go_Skin);

    // Without a head_point only the headwear is missing. The skin's property still counts, so the
    // health is 220 as with the full model.
    CharacterPlayer* bare = Make(false);
    Wear(bare, "cowboy");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "attach point \"head_point\""));
    EXPECT_FALSE(bare->sSkinController->go_Skin);
    EXPECT_EQ(bare->sSkinController->en_PropertyType, PropertyType::HP);
    EXPECT_EQ(bare->f_MaxHp, 220);
}

TEST_F(Player, ASkinWithoutHeadwearIsWornForItsPropertyWithAnError) {
    // The list is read before the table's text is saved, and that text is put back at the end for
    // the tests that follow.
    SkinTemplate::Lis();
    const std::string shipped = SkinTemplate::sCSV();
    // This replaces the whole table with a single row, so no other skin can be looked up until the
    // shipped text is back. Its HP property is what gives 220 below.
    SkinTemplate::SetSerializeCsv(
        "ghost%^%0%^%skin_ghost%^%hat_ghost%^%head_point%^%Gold%^%1%^%x%^%None%^%HP%^%0");
    CharacterPlayer* p = Make();
    Wear(p, "ghost");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "skin \"ghost\" has no headwear"));
    EXPECT_FALSE(p->sSkinController->go_Skin);
    EXPECT_EQ(p->f_MaxHp, 220);
    // The checks above are EXPECTs, which carry on after a failure, so this restore is still
    // reached. An ASSERT before it could leave the one-row table in place.
    SkinTemplate::SetSerializeCsv(shipped);
}

TEST_F(Player, TheShieldSkinProtectsInWindowsFromBulletsButNotBlasts) {
    CharacterPlayer* p = Make();
    Wear(p, "halo");
    const struct Probe {
        float at;
        // The probes sit 0.2 s either side of the edges. The shield is on from 5 s to 7 s and from
        // 13 s to 15 s, so it starts again after 8 s and lasts 2 s.
        bool god;
    } probes[] = {{4.8f, false},  {5.2f, true},  {6.8f, true},  {7.2f, false},
                  {12.8f, false}, {13.2f, true}, {15.2f, false}};
    float now = 0;
    for (const Probe& probe : probes) {
        // Probe times count from the moment the skin is worn, so each step covers only the gap
        // since the last one, such as 5.2 - 4.8 = 0.4 s.
        h.StepSeconds(probe.at - now);
        now = probe.at;
        EXPECT_EQ(p->b_God, probe.god) << probe.at;
    }
    h.StepSeconds(21.6f - now);  // the third window: 21 s to 23 s
    ASSERT_TRUE(p->b_God);
    const int full = p->f_Hp;
    // Both hits fall inside the same window: the bullet path leaves the health as it was, while
    // the blast path ignores b_God.
    p->DoImpactForce(50, 0, 0, PropertyType::None);
    EXPECT_EQ(p->f_Hp, full);
    p->DoExplodeForce(50, 0, nullptr);
    EXPECT_LT(p->f_Hp, full);
    // Another skin ends the pulses.
    Wear(p, "helmet");
    // Nine seconds on is 30.6 s, inside what would have been the fourth window, 29 s to 31 s. A
    // pulse still running would therefore show here.
    h.StepSeconds(9);
    EXPECT_FALSE(p->b_God);
}

TEST_F(Player, TheHealingSkinRegainsAShareEverySecondUpToFull) {
    CharacterPlayer* p = Make();
    Wear(p, "aunt");
    // Set after Wear, which fills the health up. Round numbers make the share plain: 2 % of 1000
    // is 20 a second, so 950 gives 970, 990, and then 1000 instead of 1010.
    p->f_MaxHp = 1000;
    p->f_Hp = 950;
    std::vector<int> seen;
    p->ED_OnUpdateHp.Add([&](int hp, int) { seen.push_back(hp); });
    // Slightly over three seconds, so that the third tick is surely included.
    h.StepSeconds(3.1f);
    EXPECT_EQ(seen, (std::vector<int>{970, 990, 1000}));
    h.StepSeconds(2);
    EXPECT_EQ(seen.size(), 3u);  // nothing while full
}

TEST_F(Player, DeathSlowsTimeBrieflyAndStopsTheSkinsWork) {
    CharacterPlayer* p = Make();
    Wear(p, "aunt");
    int died = 0;
    p->ED_OnDie.Add([&] { ++died; });
    // Ten more than the health left, so the hit kills whatever the skin and level give. The event
    // must still come once.
    p->DoImpactForce(p->f_Hp + 10, 0, 0, PropertyType::None);
    EXPECT_EQ(died, 1);
    h.StepSeconds(0.3f);
    EXPECT_NEAR(engine::Time::timeScale(), 0.1f, 0.01f);
    h.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // Taken after time is back to normal. Three seconds would bring three healing ticks if the
    // skin were still at work.
    const int hp = p->f_Hp;
    h.StepSeconds(3);
    EXPECT_EQ(p->f_Hp, hp);  // no healing after death
}

TEST_F(Player, TheThrowLetsGoOfTheWeaponAndSendsARealGrenadeOnlyAtALiveStartedEnemy) {
    // The throw's sound is played by its table key.
    engine::GameObject::Create("__orloapplication__")->AddComponent<Sound2D>();
    Sound2DKey2AudioProxy::Install();
    auto* level = engine::GameObject::Create("Level")->AddComponent<LevelController>();
    // The stop is set on this level below, so it has to be the one that Instance() hands out.
    ASSERT_EQ(LevelController::Instance(), level);
    CharacterPlayer* p = Make();
    // The weapon in the player's hands, its left hand on the grip.
    auto* weapon = engine::GameObject::Create("weapon", p->transform());
    auto* arm = engine::GameObject::Create("arm_left", weapon->transform())
                    ->AddComponent<engine::TwoBoneIKConstraint>();
    auto* held = weapon->AddComponent<WeaponController>();
    held->two_left.Reset(arm);
    auto row = std::make_shared<WeaponTemplate>();
    row->LeftWeight = 0.8f;
    held->temp_Weapon = row;
    // Starts at the row's hold, so that both the drop to 0 and the return to 0.8 are real changes.
    arm->weight = 0.8f;
    // The stop: one enemy that has entered, one still waiting for its entry.
    auto* node = engine::GameObject::Create("node_0")->AddComponent<NodeData>();
    // MakeEnemy returns a started enemy, so b_Start is overwritten to stand for one that has not
    // entered yet.
    auto enemyAt = [&](engine::Vector3 at, bool started) {
        auto* c = engine::GameObject::Create("enemy")->AddComponent<EnemyController>();
        CharacterEnemy* e = MakeEnemy(at);
        e->b_Start = started;
        c->sEnemy.Reset(e);
        return c;
    };
    const struct Row {
        const char* name;
        bool enemies, started;
        bool thrown;
    } rows[] = {
        {"no stop yet", false, false, false},
        {"only an enemy still entering", true, false, false},
        {"a live, started enemy", true, true, true},
    };
    const engine::Vector3 target{0, 0, 12};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        node->lis_EnemyController.clear();
        if (r.enemies) node->lis_EnemyController.emplace_back(enemyAt(target, r.started));
        // With no enemies the level has no current stop at all, which is a different case from a
        // stop whose enemy is not ready.
        level->nodeData.Reset(r.enemies ? node : nullptr);
        // Tops the count up to exactly 2, whatever was there before, so the check below can tell 1
        // (thrown) from 2 (kept).
        GoodsManager::AddGoodsCount(GoodsType::RewardWeapons, "rpg",
                                    2 - GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg"),
                                    "test");
        p->gameObject()->SendMessage("StartGrenade");  // the throw clip's first event
        EXPECT_TRUE(p->b_InGrenade);
        // The weight is checked after a short step because it is eased by the running frames, not
        // expected at once.
        h.StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(arm->weight, 0.0f) << "the hand let go";
        engine::GameObject* grenade = nullptr;
        p->ED_FireGrenade.Add([&](engine::GameObject* g, engine::Vector3) { grenade = g; });
        // Called directly in place of the clip's throw event, so this test depends on no animation
        // timing.
        p->DoGrenade();
        // Drops the listener before the next row. It holds a reference to this pass's local
        // grenade, which is gone by then, and listeners would otherwise pile up.
        p->ED_FireGrenade = nullptr;
        p->gameObject()->SendMessage("EndGrenade");
        EXPECT_FALSE(p->b_InGrenade);
        h.StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(arm->weight, 0.8f) << "the weapon row's hold again";
        EXPECT_EQ(GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg"), r.thrown ? 1 : 2);
        // A press that throws nothing must cost nothing, hence the count above. ASSERT is needed
        // here because the code below uses the pointer.
        ASSERT_EQ(grenade != nullptr, r.thrown);
        if (!r.thrown) continue;
        auto* bullet = grenade->GetComponent<BulletController>();
        ASSERT_TRUE(bullet);
        EXPECT_TRUE(bullet->b_IsBoss) << "breaks shelters";
        // The target is 12 from the origin, where the player stands, so under 11 means the grenade
        // has covered more than 1 towards it in 0.15 s.
        EXPECT_LT(engine::Distance(grenade->transform()->position(), target), 11.0f)
            << "on its way to the enemy";
    }
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// The win camera shows the body holding the chosen weapon: every row hangs on its own
// weapon point and both hands reach their holds.
TEST_F(Player, EveryWeaponRowIsHeldByTheBodyWithBothHandsOnIt) {
    engine::GameObject* go = h.Instantiate("Entities/Prefabs/ch_player");
    ASSERT_TRUE(go);
    auto* p = go->GetComponent<CharacterPlayer>();
    h.StepFrames(1);
    engine::Transform* handL = go->transform()->FindDeep("hand_L");
    engine::Transform* handR = go->transform()->FindDeep("hand_R");
    ASSERT_TRUE(p && handL && handR);
    // One body goes through all the rows in turn, so this also covers changing from one weapon to
    // the next.
    for (const auto& row : WeaponTemplate::Lis()) {
        SCOPED_TRACE(row->key);
        p->UpdateWeapon(row);
        // Gives the arm constraints time to pull the hands to the new weapon before distances are
        // measured.
        h.StepSeconds(0.2f);
        WeaponController* weapon = p->sWeaponController.Get();
        ASSERT_TRUE(weapon && weapon->go_weapon);
        EXPECT_EQ(weapon->go_weapon->transform()->parent()->name(), "weapon_point_" + row->Prefab);
        EXPECT_EQ(weapon->go_weapon->layer(), CharacterController::kPlayerRagdollLayer)
            << "hidden with the body in the first-person views";
        ASSERT_TRUE(weapon->two_left && weapon->two_right);
        EXPECT_FLOAT_EQ(weapon->two_left->weight, row->LeftWeight);
        EXPECT_FLOAT_EQ(weapon->two_right->weight, row->RightWeight);
        // Each constraint's own transform marks the hold, so this compares the hand bone with the
        // place it should grip, within 0.03.
        EXPECT_LT(engine::Distance(handR->position(), weapon->two_right->transform()->position()),
                  0.03f);
        EXPECT_LT(engine::Distance(handL->position(), weapon->two_left->transform()->position()),
                  0.03f);
        // Held up before the chest, the muzzle (an axe's head) above the grip, none behind.
        const engine::Vector3 muzzle =
            go->transform()->InverseTransformPoint(weapon->tran_fire_effect->position());
        // Both points are taken in the body's own space, z ahead and y up, so the limits do not
        // depend on how the body stands in the scene.
        const engine::Vector3 grip = go->transform()->InverseTransformPoint(handR->position());
        EXPECT_GT(grip.z, 0.15f);
        EXPECT_GT(muzzle.z, 0.1f);
        EXPECT_GT(muzzle.y, grip.y);
    }
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// The rocket button starts one clip: the hands' while they are shown, else the body's.
// Its events let go, throw once and take the weapon again.
TEST_F(Player, TheThrowRunsThroughOneClipAndLeavesOnce) {
    auto* level = engine::GameObject::Create("Level")->AddComponent<LevelController>();
    auto* node = engine::GameObject::Create("node_0")->AddComponent<NodeData>();
    auto* c = engine::GameObject::Create("enemy")->AddComponent<EnemyController>();
    CharacterEnemy* e = MakeEnemy({0, 0, 12});
    // A throw needs a live, started enemy at the current stop; without this set-up the clip would
    // play and nothing would leave.
    e->b_Start = true;
    c->sEnemy.Reset(e);
    node->lis_EnemyController.emplace_back(c);
    level->nodeData.Reset(node);
    const auto row = WeaponTemplate::Tem("m4a1");
    ASSERT_TRUE(row);
    for (bool hands : {false, true}) {
        SCOPED_TRACE(hands ? "hands shown" : "body only");
        engine::GameObject* go = h.Instantiate("Entities/Prefabs/ch_player");
        auto* p = go->GetComponent<CharacterPlayer>();
        WeaponController* fps = nullptr;
        if (hands) {
            fps =
                h.Instantiate("Entities/Prefabs/Weapon/FpsHand")->GetComponent<WeaponController>();
            ASSERT_TRUE(fps);
        }
        h.StepFrames(1);
        p->ReadyComplete();
        p->UpdateWeapon(row);
        if (fps) {
            // Both controllers get the same row, so LeftWeight is the right hold to expect
            // whichever of them is shown.
            fps->UpdateWeapon(row);
            p->UseHands(fps);
        }
        h.StepSeconds(0.3f);
        int thrown = 0;
        p->ED_FireGrenade.Add([&](engine::GameObject*, engine::Vector3) { ++thrown; });
        GoodsManager::AddGoodsCount(GoodsType::RewardWeapons, "rpg", 3, "test");
        // Read back instead of assumed, because rockets left from the first pass are still in the
        // store during the second.
        const int rockets = GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg");
        p->ThrowGrenade();
        // Must neither restart the clip nor queue another throw: one grenade and one rocket spent
        // are expected for both presses.
        p->ThrowGrenade();  // a second press while the first is under way
        EXPECT_TRUE(p->b_InGrenade);
        EXPECT_EQ(thrown, 0) << "the clip throws, not the press";
        h.StepSeconds(0.3f);
        // The clip plays on the hands when they are in use, so it is their left arm that lets go,
        // not the body's.
        WeaponController* shown = fps ? fps : p->sWeaponController.Get();
        EXPECT_LT(shown->two_left->weight, 0.01f) << "the left hand let go";
        // With the 0.3 s above this makes 1.5 s, enough for the clip to throw and to take the
        // weapon again.
        h.StepSeconds(1.2f);
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg"), rockets - 1);
        EXPECT_FALSE(p->b_InGrenade);
        EXPECT_FLOAT_EQ(shown->two_left->weight, row->LeftWeight) << "holds the weapon again";
        engine::Destroy(go);
        // The hands are a separate object, not a child of the body, so they need their own
        // Destroy. The frame after it clears both before the next pass.
        if (fps) engine::Destroy(fps->gameObject());
        h.StepFrames(1);
    }
}

// A plain TEST with its own harness and scene, as no enemies or player are needed. Both skeletons
// share hips/spine, and only the first has a tail.
TEST(ChangeSkin, TheMeshIsBoundToTheBonesOfTheSameNameOnTheOtherSkeleton) {
    engine::testing::Harness h;
    h.NewScene();
    auto tree = [](const char* root) {
        auto* r = engine::GameObject::Create(root);
        auto* hips = engine::GameObject::Create("hips", r->transform());
        engine::GameObject::Create("spine", hips->transform());
        return r;
    };
    engine::GameObject* a = tree("a");
    engine::GameObject* b = tree("b");
    engine::GameObject::Create("tail", a->transform());
    auto* src = engine::GameObject::Create("mesh", a->transform())
                    ->AddComponent<engine::SkinnedMeshRenderer>();
    auto* dst = engine::GameObject::Create("mesh", b->transform())
                    ->AddComponent<engine::SkinnedMeshRenderer>();
    // Deliberately not in tree order. Skinned vertices refer to bones by index, so the result must
    // keep each slot's place, even the empty one for a bone with no match.
    src->bones = {a->transform()->Find("hips/spine"), a->transform()->Find("hips"),
                  a->transform()->Find("tail")};
    src->rootBone.Reset(a->transform()->Find("hips"));
    // The first argument is the source and the second is rewritten: its bones and root bone must
    // come from its own skeleton, not point into the source's.
    ChangeSkin::ReplaceSkinnedMeshNonOptimized(src, dst);
    ASSERT_EQ(dst->bones.size(), 3u);
    EXPECT_EQ(dst->bones[0].Get(), b->transform()->Find("hips/spine"));
    EXPECT_EQ(dst->bones[1].Get(), b->transform()->Find("hips"));
    EXPECT_FALSE(dst->bones[2]);  // no tail on the other skeleton
    EXPECT_EQ(dst->rootBone.Get(), b->transform()->Find("hips"));
}

}  // namespace
}  // namespace game::leveltest
