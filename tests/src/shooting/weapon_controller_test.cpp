#include "src/shooting/weapon_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/platform/orlo_utils.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"
#include "src/ui/pool_manager.h"
#include "tests/common/sound_platform.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class WeaponControllerTest : public ::testing::Test {
  protected:
    WeaponControllerTest() {
        engine::Preferences::Close();
        h.NewScene();
        testing_support::CreateSoundPlatform();
    }
    ~WeaponControllerTest() override { engine::Preferences::Close(); }

    engine::testing::Harness h;
};

// Every row on the first-person arms: the model on the weapon point and its layer, the
// hands' pose and arm weights from the row, and its own shooting clip that fires at the
// row's rate only while shooting, one bullet and one sound at the muzzle per shot.
TEST_F(WeaponControllerTest, EveryWeaponLoadsOnTheHandsAndFiresOnItsClip) {
    GameObject* go = h.Instantiate("Entities/Prefabs/Weapon/FpsHand");
    ASSERT_NE(go, nullptr);
    auto* hands = go->GetComponent<WeaponController>();
    ASSERT_NE(hands, nullptr);
    std::vector<BulletController*> shots;
    int soundId = 0;  // ids count from 1, one a sound
    int unheard = 0;
    hands->ED_DoShoting = [&](BulletController* b) {
        shots.push_back(b);
        engine::AudioSource* a = Sound3D::QueryEffect(++soundId);
        if (!a || !hands->tran_fire_effect ||
            glm::length(a->transform()->position() - hands->tran_fire_effect->position()) > 1e-4f)
            ++unheard;
    };
    h.StepFrames(1);

    const auto rows = WeaponTemplate::Lis();
    ASSERT_GE(rows.size(), 10u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row->key);
        const engine::Ref<GameObject> previous = hands->go_weapon;
        hands->UpdateWeapon(row->key);
        EXPECT_EQ(previous.Get(), nullptr);  // destroyed, not pooled
        ASSERT_NE(hands->go_weapon, nullptr);
        ASSERT_NE(hands->go_WeaponPoint, nullptr);
        EXPECT_EQ(hands->go_WeaponPoint->name(), "weapon_point");
        EXPECT_EQ(hands->go_weapon->transform()->parent(), hands->go_WeaponPoint->transform());
        EXPECT_EQ(hands->go_weapon->layer(), 16);
        ASSERT_NE(hands->tran_fire_effect, nullptr);
        EXPECT_EQ(hands->an_Weapon->controllerPath(), "Entities/Animation/Fps/fps_" + row->key);

        float pose[12];
        ASSERT_TRUE(WeaponController::ParseHandPose(row->HandLocalData, pose));
        const Vector3 left = hands->two_left->transform()->localPosition();
        EXPECT_NEAR(glm::length(left - Vector3(pose[0], pose[1], pose[2])), 0, 1e-5f);
        const Vector3 right = hands->two_right->transform()->localPosition();
        EXPECT_NEAR(glm::length(right - Vector3(pose[6], pose[7], pose[8])), 0, 1e-5f);
        h.StepSeconds(0.2f);
        EXPECT_FLOAT_EQ(hands->two_left->weight, row->LeftWeight);
        EXPECT_FLOAT_EQ(hands->two_right->weight, row->RightWeight);

        shots.clear();
        h.StepSeconds(0.5f);
        EXPECT_TRUE(shots.empty()) << "fires while not shooting";
        hands->an_Weapon->SetBool("b_shoting", true);
        h.StepSeconds(1.0f);
        hands->an_Weapon->SetBool("b_shoting", false);
        const float rate = std::clamp(1.0f + 11.0f * row->tx_FireRate, 1.0f, 12.0f);
        EXPECT_NEAR(static_cast<float>(shots.size()), rate, 1.5f);
        EXPECT_EQ(unheard, 0);
        for (BulletController* b : shots) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->gameObject()->name(), row->PlayerBullet);
            EXPECT_TRUE(b->str_PropertyEffectName.empty());
            PoolManager::Instance()->RecycleObj(b->gameObject());
        }
        h.StepSeconds(0.3f);
        shots.clear();
        h.StepSeconds(0.5f);
        EXPECT_TRUE(shots.empty()) << "fires after shooting stopped";
    }
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

// Both hands hold every two-handed weapon: once the arms have taken their pose, the right
// hand is on the grip (the weapon hangs from it) and the top of the left palm is on the
// weapon's "left_grip" point; a one-handed weapon keeps the free hand out of the view.
TEST_F(WeaponControllerTest, BothHandsHoldEveryWeapon) {
    GameObject* go = h.Instantiate("Entities/Prefabs/Weapon/FpsHand");
    ASSERT_NE(go, nullptr);
    auto* hands = go->GetComponent<WeaponController>();
    h.StepFrames(1);
    const engine::Transform* handL =
        go->transform()->Find("arm_root/upper_arm_L/lower_arm_L/hand_L");
    ASSERT_NE(handL, nullptr);
    // The top of the left palm, in the hand's space.
    const Vector3 palmTop(0.015f, 0.05f, 0.03f);
    for (const auto& row : WeaponTemplate::Lis()) {
        SCOPED_TRACE(row->key);
        hands->UpdateWeapon(row->key);
        h.StepSeconds(0.3f);
        const GameObject* gripGo =
            OrloUtils::FindGameObjectByNameInAllChildren(hands->go_weapon.Get(), "left_grip");
        const engine::Transform* grip = gripGo ? gripGo->transform() : nullptr;
        const Vector3 palm = handL->TransformPoint(palmTop);
        const Vector3 local = go->transform()->InverseTransformPoint(palm);
        if (!grip) {
            EXPECT_LT(local.y, -0.35f) << "the free hand shows";
            continue;
        }
        EXPECT_LT(glm::length(palm - grip->position()), 0.02f)
            << "palm at " << local.x << " " << local.y << " " << local.z << ", grip at "
            << go->transform()->InverseTransformPoint(grip->position()).x << " "
            << go->transform()->InverseTransformPoint(grip->position()).y << " "
            << go->transform()->InverseTransformPoint(grip->position()).z;
    }
}

TEST_F(WeaponControllerTest, HandPoseNeedsExactlyTwelveNumbers) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"-0.06,-0.16,0.3,0,8,-4,0.08,-0.18,0.26,0,-6,3", true},
        {"1,2,3,4,5,6,7,8,9,10,11", false},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13", false},
        {"1,2,3,4,5,6,7,8,9,10,11,x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        float out[12] = {};
        EXPECT_EQ(WeaponController::ParseHandPose(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(out[0], -0.06f);
            EXPECT_FLOAT_EQ(out[4], 8.0f);
            EXPECT_FLOAT_EQ(out[11], 3.0f);
        }
    }

    // A bad pose leaves the hands where they were, with the row named in the log.
    GameObject* go = h.Instantiate("Entities/Prefabs/Weapon/FpsHand");
    auto* hands = go->GetComponent<WeaponController>();
    h.StepFrames(1);
    auto row = std::make_shared<WeaponTemplate>(*WeaponTemplate::Tem(std::string("m1911")));
    row->HandLocalData = "1,2,3";
    engine::Transform* left = go->transform()->Find("arm_left");
    const Vector3 before = left->localPosition();
    hands->UpdateWeapon(row);
    EXPECT_EQ(left->localPosition(), before);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "m1911"));
}

// An enemy holds the weapon on its own point; its body parts keep their layer, and a
// dropped weapon flies off within the set ranges.
TEST_F(WeaponControllerTest, EnemyWeaponKeepsBodyLayersAndDropsWithinRange) {
    auto row = WeaponTemplate::Tem(std::string("enemy_ak"));
    ASSERT_NE(row, nullptr);
    auto* root = GameObject::Create("enemy");
    root->SetLayer(17);
    auto* part = GameObject::Create("chest", root->transform());
    part->SetLayer(12);
    part->AddComponent<engine::MeshRenderer>();
    auto* point = GameObject::Create("weapon_point_" + row->Prefab, part->transform());
    point->SetLayer(17);
    for (const char* side : {"arm_left_", "arm_right_"})
        GameObject::Create(side + row->Prefab, root->transform())
            ->AddComponent<engine::TwoBoneIKConstraint>();
    auto* enemy = root->AddComponent<WeaponController>();
    int shots = 0;
    enemy->ED_DoShoting = [&shots](BulletController* b) { shots += b != nullptr; };
    h.StepFrames(1);
    enemy->UpdateWeapon(row);
    ASSERT_NE(enemy->go_weapon, nullptr);
    EXPECT_EQ(part->layer(), 12);
    EXPECT_EQ(enemy->go_weapon->layer(), 17);
    ASSERT_NE(enemy->rb_Weapon, nullptr);
    enemy->DoShoting();
    EXPECT_EQ(shots, 1);

    enemy->go_weapon->transform()->SetParent(nullptr, true);
    engine::Physics::SetGravity({0, 0, 0});
    int seenLow = 0, seenHigh = 0;
    for (int i = 0; i < 200; ++i) {
        enemy->rb_Weapon->SetIsKinematic(false);
        enemy->rb_Weapon->SetVelocity(Vector3(0.0f));
        enemy->rb_Weapon->SetIsKinematic(true);
        enemy->DiscardWeapon();
        EXPECT_FALSE(enemy->rb_Weapon->isKinematic());
        const Vector3 v = enemy->rb_Weapon->velocity();
        const Vector3 w = enemy->rb_Weapon->angularVelocity();
        for (float c : {v.x, v.z}) {
            EXPECT_TRUE(c >= -5 && c <= 4 && c == std::floor(c)) << c;
            seenLow += c == -5;
            seenHigh += c == 4;
        }
        EXPECT_FLOAT_EQ(v.y, 4.0f);
        EXPECT_FLOAT_EQ(w.y, 60.0f);
        EXPECT_TRUE(w.x >= -60 && w.x <= 59 && w.z >= -60 && w.z <= 59);
    }
    EXPECT_GT(seenLow, 0);
    EXPECT_GT(seenHigh, 0);
}

TEST_F(WeaponControllerTest, NoListenerNoBulletAndAMissingBulletStillSounds) {
    GameObject* go = h.Instantiate("Entities/Prefabs/Weapon/FpsHand");
    auto* hands = go->GetComponent<WeaponController>();
    h.StepFrames(1);
    hands->UpdateWeapon(std::string("m1911"));
    const size_t pooled = PoolManager::Instance()->templateLoads;
    hands->DoShoting();
    EXPECT_EQ(Sound3D::QueryEffect(1), nullptr);
    EXPECT_EQ(PoolManager::Instance()->templateLoads, pooled);

    auto row = std::make_shared<WeaponTemplate>(*WeaponTemplate::Tem(std::string("m1911")));
    row->PlayerBullet = "no_such_bullet";
    hands->UpdateWeapon(row);
    int calls = 0;
    hands->ED_DoShoting = [&calls](BulletController* b) {
        ++calls;
        EXPECT_EQ(b, nullptr);
    };
    hands->DoShoting();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(Sound3D::QueryEffect(1), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A minute of fire at a wall with the weapons whose bullets come back in pieces or late:
// the number of objects stops growing once the pool has enough.
TEST_F(WeaponControllerTest, AMinuteOfFireKeepsTheObjectCountFlat) {
    constexpr size_t kOneVolley = 12;  // objects: a shotgun carrier, its pellets and effects
    auto* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({0, 0, 15});
    wall->AddComponent<engine::BoxCollider>()->SetSize({40, 40, 1});
    for (const char* key : {"spas12", "pan"}) {
        SCOPED_TRACE(key);
        GameObject* go = h.Instantiate("Entities/Prefabs/Weapon/FpsHand");
        auto* hands = go->GetComponent<WeaponController>();
        int shots = 0;
        hands->ED_DoShoting = [&shots](BulletController* b) {
            if (b) b->Fire({0, 0.05f, 1});
            shots += b != nullptr;
        };
        h.StepFrames(1);
        hands->UpdateWeapon(std::string(key));
        hands->an_Weapon->SetBool("b_shoting", true);
        auto objects = [this] {
            return h.world().FindObjectsOfType<engine::Transform>(true).size();
        };
        h.StepSeconds(30.0f);
        const size_t settled = objects();
        const int shotsThen = shots;
        h.StepSeconds(30.0f);
        // The pool may still grow by about one volley when bursts happen to overlap (how
        // often depends on the spread's random draws); a leak grows with every shot.
        EXPECT_LE(objects(), settled + kOneVolley);
        EXPECT_GT(shots - shotsThen, 2 * static_cast<int>(kOneVolley));
        EXPECT_GT(shots, 60 * 2);
        hands->an_Weapon->SetBool("b_shoting", false);
        h.world().DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace game
