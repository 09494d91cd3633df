#include "src/shooting/shooting_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/goods_manager.h"
#include "src/config/game_setting.h"
#include "src/level/character_enemy.h"
#include "src/level/node_data.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"
#include "src/ui/pool_manager.h"
#include "tests/common/sound_platform.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// The aiming rig of a level: an aiming camera at the origin looking down +z with the
// hands under it, and whatever stands in front.
class ShootingControllerTest : public ::testing::Test {
  protected:
    ShootingControllerTest() {
        engine::Preferences::Close();
        h.NewScene();
        testing_support::CreateSoundPlatform();
        engine::Physics::SetGravity({0, -9.81f, 0});
        auto* view = GameObject::Create("ShotView");
        view->transform()->SetPosition({0, ShootingController::kViewRestY, 0});
        auto* cam = GameObject::Create("ShotCamera", view->transform());
        auto* camera = cam->AddComponent<engine::Camera>();
        auto* root = GameObject::Create("Shooting");
        root->SetActive(false);
        sc = root->AddComponent<ShootingController>();
        sc->ShotCamera.Reset(camera);
        sc->tran_ShotView.Reset(view->transform());
        sc->tran_ShotWeapon.Reset(cam->transform());
        root->SetActive(true);
    }
    ~ShootingControllerTest() override { engine::Preferences::Close(); }

    GameObject* Target(int layer, Vector3 at = {0, 1.6f, 10}, bool trigger = false) {
        auto* go = GameObject::Create("target");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(1.0f));
        box->SetIsTrigger(trigger);
        h.StepFrames(1);
        return go;
    }
    bool Shoting() { return sc->sWeaponController_Fps->an_Weapon->GetBool("b_shoting"); }
    void Load(const std::string& key) { sc->LoadWeapon(WeaponTemplate::Tem(key)); }

    engine::testing::Harness h;
    ShootingController* sc = nullptr;
};

TEST_F(ShootingControllerTest, DamageGrowsWithTheWeaponLevelAndStaysInRange) {
    struct Case {
        int level, damageLevel, grade, damage;
    };
    const Case cases[] = {
        {0, 30, 0, 30},
        {0, 30, 9, 38},
        {7, 30, 0, 120},
        {-3, 30, 0, 30},
        {2000000000, 900, 9, ShootingController::kMaxDamage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShootingController::ShotDamage(c.level, c.damageLevel, c.grade), c.damage)
            << c.level << " " << c.damageLevel << " " << c.grade;
}

// The weapon fires by itself only with something on a fire layer under the crosshair,
// once the aiming camera has taken over; the player's own hands, body and triggers never
// count.
TEST_F(ShootingControllerTest, FireTestNeedsATargetOnTheFireLayers) {
    Load("m4a1");
    ASSERT_NE(sc->sWeaponController_Fps, nullptr);
    struct Case {
        const char* what;
        int layer;  // -1: nothing in front
        bool trigger, canShoot, fires;
    };
    const Case cases[] = {
        {"enemy body part", 12, false, true, true},
        {"shelter", 18, false, true, true},
        {"aircraft", 21, false, true, true},
        {"nothing", -1, false, true, false},
        {"player's own body", 11, false, true, false},
        {"a trigger", 12, true, true, false},
        {"ground layer", 0, false, true, false},
        {"before the aiming camera took over", 12, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* t = c.layer >= 0 ? Target(c.layer, {0, 1.6f, 10}, c.trigger) : nullptr;
        sc->b_CanShoting = c.canShoot;
        sc->OnUpdateRotation({0.0f, 0.0f}, {0.0f, 0.0f});
        EXPECT_EQ(Shoting(), c.fires);
        if (t) h.world().DestroyImmediate(t);
        h.StepFrames(1);
    }
}

TEST_F(ShootingControllerTest, TouchesStartAimingAndOneShotCallbacksRunOnce) {
    Load("m4a1");
    int touches = 0, dof = 0;
    sc->ED_OnTouch = [&touches] { ++touches; };
    sc->ED_OnTouchDowmDoF = [&dof](bool) { ++dof; };
    sc->b_CanTouch = false;
    sc->OnTouchDown({}, {});
    EXPECT_EQ(sc->en_CameraState, ShootingController::CameraState::CombatIdle);
    EXPECT_EQ(touches + dof, 0);

    sc->b_CanTouch = true;
    sc->OnTouchDown({}, {});
    sc->OnTouchUp({}, {});
    sc->OnTouchDown({}, {});
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(dof, 1);
    EXPECT_EQ(sc->en_CameraState, ShootingController::CameraState::CombatShot);
    EXPECT_FALSE(sc->b_CanShoting);
    h.StepSeconds(0.1f);
    EXPECT_TRUE(sc->b_CanShoting);
    EXPECT_TRUE(sc->sWeaponController_Fps->an_Weapon->GetBool("b_aim"));

    sc->ChangeCameraState(ShootingController::CameraState::Follow);
    EXPECT_FALSE(sc->b_CanShoting);
    EXPECT_FALSE(sc->b_CanTouch);
    sc->ChangeCameraState(ShootingController::CameraState::CombatShot);  // not from Follow
    EXPECT_FALSE(sc->b_CanShoting);
    h.StepSeconds(0.1f);
    EXPECT_FALSE(sc->b_CanShoting);
}

// Held on a target the weapon fires at its rate; every bullet carries the damage of the
// weapon level and flies at the target; recoil saturates at 1 and decays to 0.
TEST_F(ShootingControllerTest, HeldOnATargetBulletsCarryTheRuleDamageAndRecoilStaysInRange) {
    GoodsManager::AddGoodsCount(GoodsType::AttributeLevel, "WeaponLevel", 7, "test");
    Load("m4a1");
    const auto row = sc->temp_Weapon;
    Target(12);
    std::vector<BulletController*> shots;
    sc->sWeaponController_Fps->ED_DoShoting.Add(
        [&shots](BulletController* b) { shots.push_back(b); });
    sc->b_CanShoting = true;
    float maxRecoil = 0, maxKick = 0;
    for (int i = 0; i < 60; ++i) {
        sc->OnUpdateRotation({0.0f, 0.0f}, {0.0f, 0.0f});
        h.StepFrames(1);
        maxRecoil = std::max(maxRecoil, sc->f_aim_jump);
        maxKick = std::max(maxKick, sc->tran_ShotView->localPosition().y);
    }
    EXPECT_GT(maxKick,
              ShootingController::kViewRestY + GameSetting::Instance().f_VibrationAmplitude * 0.5f);
    ASSERT_GE(shots.size(), 5u);
    const int low = ShootingController::ShotDamage(7, row->DamageLevel, 0);
    const int high = ShootingController::ShotDamage(7, row->DamageLevel, 9);
    for (BulletController* b : shots) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->i_Damage,
                  ShootingController::ShotDamage(7, row->DamageLevel, b->i_DamageType));
        EXPECT_TRUE(b->i_Damage >= low && b->i_Damage <= high);
        EXPECT_TRUE(b->b_IsBoss);
    }
    EXPECT_GT(maxRecoil, 0.0f);
    EXPECT_LE(maxRecoil, 1.0f);
    for (int i = 0; i < 200; ++i)
        sc->DoCameraJump();
    EXPECT_FLOAT_EQ(sc->f_aim_jump, 1.0f);
    sc->sWeaponController_Fps->an_Weapon->SetBool("b_shoting", false);
    h.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(sc->f_aim_jump, 0.0f);
    EXPECT_NEAR(sc->tran_ShotView->localPosition().y, ShootingController::kViewRestY, 1e-4f);
}

// Weapons with a sight raise it to the eye while aiming, so the aim through the sight bead
// meets the crosshair: bullets fly at what is under it, not at the ground below the hip.
TEST_F(ShootingControllerTest, ThroughTheSightBulletsFlyAtTheCrosshair) {
    const Vector3 target(0, ShootingController::kViewRestY, 12);
    Target(12, target);
    GameObject* ground = Target(0, {0, -0.5f, 10});  // what a low aim meets
    ground->GetComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    int sighted = 0;
    for (const auto& row : WeaponTemplate::Lis()) {
        if (!row->ShopShow || row->en_ShotType != ShotType::Common) continue;
        SCOPED_TRACE(row->key);
        Load(row->key);
        WeaponController* wc = sc->sWeaponController_Fps.Get();
        sc->OnTouchDown({}, {});
        h.StepSeconds(0.4f);
        sighted += wc->tran_sight_bead ? 1 : 0;
        if (wc->tran_sight_bead) {
            const Vector3 bead =
                sc->ShotCamera->transform()->InverseTransformPoint(wc->tran_sight_bead->position());
            EXPECT_LT(std::hypot(bead.x, bead.y), 0.005f) << "the sight is off the line of sight";
        }
        sc->FirePostion = Vector3(0.0f);
        BulletController* b = wc->CreationBullet();
        ASSERT_NE(b, nullptr);
        sc->DoShoting(b);
        const Vector3 from = b->transform()->position();
        const Vector3 dir = glm::normalize(sc->FirePostion);
        const Vector3 closest = from + dir * glm::dot(target - from, dir);
        EXPECT_LT(glm::length(closest - target), 0.5f);
        // It leaves from the line of sight: from the muzzle below it, a shot at a head just
        // over a cover hits the cover.
        const Vector3 eye = sc->ShotCamera->transform()->InverseTransformPoint(from);
        EXPECT_LT(std::hypot(eye.x, eye.y), 0.01f) << "the shot leaves off the line of sight";
        sc->OnTouchUp({}, {});
        h.StepSeconds(0.4f);
        EXPECT_LT(glm::length(wc->transform()->localPosition()), 1e-4f) << "not back at the hip";
        PoolManager::Instance()->RecycleObj(b->gameObject());
    }
    EXPECT_GE(sighted, 4);
}

TEST_F(ShootingControllerTest, ThrownWeaponsFireOnlyWithAFingerDown) {
    Load("m79");
    ASSERT_TRUE(sc->temp_Weapon->en_ShotType == ShotType::Parabola ||
                sc->temp_Weapon->en_ShotType == ShotType::Throw);
    sc->OnUpdateRotation({0.3f, 0.0f}, {0.0f, 0.0f});  // a drift after the release
    EXPECT_FALSE(Shoting());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Enemies straight ahead at growing angles from the aim: 3, 10 and 20 degrees.
class AimAssistTest : public ShootingControllerTest {
  protected:
    CharacterEnemy* Enemy(float degrees) {
        const float r = glm::radians(degrees);
        auto* go = GameObject::Create("enemy");
        go->transform()->SetPosition(Vector3(0, 1.6f, 0) +
                                     20.0f * Vector3(std::sin(r), 0, std::cos(r)));
        auto* e = go->AddComponent<CharacterEnemy>();
        node.push_back(e);
        return e;
    }
    void Node() {
        sc->ED_NodeEnemies = [this] { return node; };
    }
    std::vector<CharacterEnemy*> node;
};

TEST_F(AimAssistTest, ChoosesTheEnemyNearestTheAimWithinTheThresholdWhenForced) {
    h.StepFrames(1);
    CharacterEnemy* b = Enemy(10);
    CharacterEnemy* c = Enemy(20);
    Node();
    sc->FiltrateAttackTarget(true);  // both beyond the start threshold of 5
    EXPECT_EQ(sc->enemy.Get(), nullptr);
    sc->FiltrateAttackTarget(false);  // nearest whatever its angle
    EXPECT_EQ(sc->enemy.Get(), b);
    CharacterEnemy* a = Enemy(3);
    sc->FiltrateAttackTarget(false);  // b is 10 away, beyond the update threshold
    EXPECT_EQ(sc->enemy.Get(), a);
    node.insert(node.begin(), Enemy(-2));  // nearer, but a is within reach: kept
    sc->FiltrateAttackTarget(false);
    EXPECT_EQ(sc->enemy.Get(), a);
    a->b_IsDie = true;
    sc->FiltrateAttackTarget(false);
    EXPECT_NE(sc->enemy.Get(), a);
    (void)c;
}

TEST_F(AimAssistTest, DeathHooksDoNotPileUpOnAnEnemy) {
    h.StepFrames(1);
    CharacterEnemy* a = Enemy(3);
    Node();
    const auto before = a->ED_OnDie.Count();
    for (int i = 0; i < 5; ++i)
        sc->FiltrateAttackTarget(true);
    EXPECT_EQ(a->ED_OnDie.Count(), before + 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The level's camera rig around the aiming rig: a main camera, the aiming state's virtual
// camera, a combat camera, and the gold point.
class CameraRigTest : public ShootingControllerTest {
  protected:
    CameraRigTest() {
        auto* main = GameObject::Create("MainCamera");
        main->transform()->SetPosition({0, 5, -10});
        sc->MainCamera.Reset(main->AddComponent<engine::Camera>());
        auto* vcam = GameObject::Create("CM ShotCamera");
        sc->cinemachine_ShotCamera.Reset(vcam->AddComponent<engine::VirtualCamera>());
        sc->go_ShotCamera.Reset(vcam);
        sc->go_CombatCamera.Reset(GameObject::Create("CombatCamera"));
        sc->tran_NowCameraGold.Reset(GameObject::Create("Gold")->transform());
        sc->tran_CombatView.Reset(GameObject::Create("CombatView")->transform());
    }
    engine::Transform* GoldParent() { return sc->tran_NowCameraGold->parent(); }
    // Where the gold point shows on the screen of the camera it hangs under (0..1).
    engine::Vector2 GoldOnScreen() {
        const engine::Camera* cam = sc->MainCamera->transform() == GoldParent()
                                        ? sc->MainCamera.Get()
                                        : sc->ShotCamera.Get();
        const Vector3 v = cam->WorldToViewportPoint(sc->tran_NowCameraGold->position());
        return {v.x, v.y};
    }
};

// Each weapon's zoom reaches the lens of the aiming state's virtual camera, not only the
// real camera, or the blend would pull the view back to the default lens.
TEST_F(CameraRigTest, TheWeaponsZoomIsTheAimingLens) {
    for (const char* key : {"m4a1", "awm", "barrett", "spas12"}) {
        SCOPED_TRACE(key);
        Load(key);
        const float scope = static_cast<float>(WeaponTemplate::Tem(key)->Scope);
        EXPECT_FLOAT_EQ(sc->cinemachine_ShotCamera->fieldOfView, scope);
        EXPECT_FLOAT_EQ(sc->ShotCamera->fieldOfView, scope);
    }
}

// Gold lands near the top right of whichever camera renders: the main one until the aiming
// camera takes over, and back when the finger lifts or the player moves on.
TEST_F(CameraRigTest, TheGoldPointFollowsTheRenderingCamera) {
    Load("m4a1");
    using S = ShootingController::CameraState;
    auto topRight = [this](const char* when) {
        SCOPED_TRACE(when);
        const engine::Vector2 p = GoldOnScreen();
        EXPECT_GT(p.x, 0.7f);
        EXPECT_LT(p.x, 1.0f);
        EXPECT_GT(p.y, 0.7f);
        EXPECT_LT(p.y, 1.0f);
    };
    EXPECT_EQ(GoldParent(), sc->MainCamera->transform());
    topRight("idle");
    sc->OnTouchDown({}, {});
    EXPECT_EQ(GoldParent(), sc->MainCamera->transform());  // the blend has not ended
    h.StepSeconds(0.1f);
    EXPECT_EQ(GoldParent(), sc->ShotCamera->transform());
    topRight("aiming");
    sc->OnTouchUp({}, {});
    EXPECT_EQ(GoldParent(), sc->MainCamera->transform());
    sc->OnTouchDown({}, {});
    h.StepSeconds(0.1f);
    sc->ChangeCameraState(S::Follow);
    EXPECT_EQ(GoldParent(), sc->MainCamera->transform());
    topRight("following");
}

// Arriving at a node hands its combat pivot and camera to the controller; a state change
// without a node keeps the current ones.
TEST_F(CameraRigTest, ANodeBringsItsCombatViewAndCamera) {
    using S = ShootingController::CameraState;
    auto* nodeGo = GameObject::Create("Node");
    auto* node = nodeGo->AddComponent<NodeData>();
    auto* cam = GameObject::Create("CombatCamera", nodeGo->transform());
    auto* view = GameObject::Create("CombatView", nodeGo->transform());
    node->tran_CombatCamera.Reset(cam->transform());
    node->tran_CombatView.Reset(view->transform());
    engine::GameObject* oldCam = sc->go_CombatCamera.Get();
    sc->ChangeCameraState(S::Follow);
    cam->SetActive(false);
    sc->ChangeCameraState(S::CombatIdle, node);
    EXPECT_EQ(sc->go_CombatCamera.Get(), cam);
    EXPECT_EQ(sc->tran_CombatView.Get(), view->transform());
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(oldCam->activeSelf());
    sc->OnUpdateRotation({0.5f, 0.5f}, {});
    EXPECT_EQ(view->transform()->localRotation(), sc->tran_ShotView->localRotation());
    sc->ChangeCameraState(S::Follow);
    EXPECT_FALSE(cam->activeSelf());
    sc->ChangeCameraState(S::CombatIdle);
    EXPECT_EQ(sc->go_CombatCamera.Get(), cam);
}

// The sights turn back over 0.3 s rather than jumping; a touch in the meantime takes
// the view over at once.
TEST_F(CameraRigTest, SightsTurnBackOverAShortTween) {
    auto angle = [](const engine::Transform* t) {
        return glm::degrees(glm::angle(t->localRotation()));
    };
    const engine::Quaternion turned = engine::QuatFromEuler({-6, 9, 0});
    sc->tran_ShotView->SetLocalRotation(turned);
    sc->tran_CombatView->SetLocalRotation(turned);
    const float start = angle(sc->tran_ShotView.Get());
    sc->ResetSights(false);
    EXPECT_NEAR(angle(sc->tran_ShotView.Get()), start, 1e-3f);
    h.StepSeconds(0.15f);
    EXPECT_GT(angle(sc->tran_ShotView.Get()), 0.5f);
    EXPECT_LT(angle(sc->tran_ShotView.Get()), start);
    h.StepSeconds(0.2f);
    EXPECT_NEAR(angle(sc->tran_ShotView.Get()), 0.0f, 1e-2f);
    EXPECT_NEAR(angle(sc->tran_CombatView.Get()), 0.0f, 1e-2f);

    sc->tran_ShotView->SetLocalRotation(turned);
    sc->ResetSights(false);
    h.StepSeconds(0.05f);
    sc->OnTouchDown({}, {});
    sc->tran_ShotView->SetLocalRotation(turned);
    h.StepSeconds(0.3f);
    EXPECT_NEAR(angle(sc->tran_ShotView.Get()), start, 1e-3f);
}

}  // namespace
}  // namespace game
