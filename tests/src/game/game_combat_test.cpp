// A level of the shipped scene fought for real: the player's bullets reach the enemies'
// bodies (damage, numbers, one effect per hit, deaths and gold counted) and the enemies'
// bullets reach the player's, down to the death that ends the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "src/app/drop_hp_hud.h"
#include "src/app/hp_hud.h"
#include "src/config/game_setting.h"
#include "src/level/body_controller.h"
#include "src/level/character_enemy.h"
#include "src/level/character_player.h"
#include "src/shooting/bullet_controller.h"
#include "src/shooting/rpg_button.h"
#include "tests/src/game/game_fixture.h"

namespace game {
namespace {

using State = GameScene::LoopState;
using Combat = gametest::GameSceneFixture;

// Live effects (objects named `prefix...` holding particles).
// Effects whose object's name starts with `prefix`; with `near`, only those within `radius`.
int CountEffects(engine::testing::Harness& h, const std::string& prefix,
                 const engine::Vector3* near = nullptr, float radius = 1.0f) {
    std::set<const engine::Transform*> roots;
    for (engine::ParticleSystem* ps : h.world().FindObjectsOfType<engine::ParticleSystem>(false))
        for (const engine::Transform* t = ps->transform(); t; t = t->parent())
            if (t->gameObject()->name().rfind(prefix, 0) == 0) {
                if (!near || glm::length(t->position() - *near) < radius) roots.insert(t);
                break;
            }
    return static_cast<int>(roots.size());
}

TEST_F(Combat, PlayerShotsHurtAndKillAnEnemyWithOneEffectPerHit) {
    Tap();
    LevelController* level = scene->sLevelController.Get();
    ShootingController* sc = scene->sShootingController.Get();
    // An enemy in the open: a body part of it is the first thing on the line of sight.
    CharacterEnemy* e = nullptr;
    engine::Vector3 target{0.0f};
    auto findOpen = [&] {
        const engine::Vector3 eye = sc->tran_ShotView->position();
        for (CharacterEnemy* c : level->GetAllLiveEnemy()) {
            if (!c->b_CanPlayHit) continue;
            for (BodyCharacter* part : c->gameObject()->GetComponentsInChildren<BodyCharacter>()) {
                if (part->gameObject()->name() != "chest") continue;  // the widest part
                const engine::Vector3 at =
                    part->transform()->position() + part->transform()->up() * 0.07f;
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(eye, glm::normalize(at - eye), hit, 200.0f,
                                             1u << CharacterController::kEnemyRagdollLayer |
                                                 1u << BulletController::kShelterLayer | 1u,
                                             engine::QueryTriggerInteraction::Ignore) &&
                    hit.gameObject()->GetComponentInParent<CharacterEnemy>() == c) {
                    e = c;
                    target = at;
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(h.StepUntil(findOpen, 10.0f)) << "no enemy in the open";
    const int live = level->i_LiveEnemyCount;
    sc->ChangeCameraState(ShootingController::CameraState::CombatShot);
    h.StepSeconds(0.5f);
    ASSERT_TRUE(sc->sWeaponController_Fps);
    auto aim = [&] { sc->tran_ShotView->LookAt(target); };
    int hits = 0;
    e->ED_OnHit.Add([&hits] { ++hits; });
    aim();
    sc->sWeaponController_Fps->DoShoting();
    ASSERT_TRUE(h.StepUntil([&] { return e->f_Hp < e->f_MaxHp; }, 1.0f)) << "the first shot";
    h.StepFrames(1);
    EXPECT_EQ(CountEffects(h, "fx_hit_body"), hits) << "one effect for each hit";
    // A stray bullet may puff the ground elsewhere; at the enemy only its body part shows.
    EXPECT_EQ(CountEffects(h, "HitGround", &target, 1.5f), 0) << "the bullet adds none of its own";
    EXPECT_FALSE(h.world().FindObjectsOfType<DropHpHUD>(false).empty()) << "the damage number";
    EXPECT_FALSE(h.world().FindObjectsOfType<HPHUD>(false).empty()) << "the health bar";

    for (int shot = 0; shot < 60 && !e->b_IsDie; ++shot) {
        aim();
        sc->sWeaponController_Fps->DoShoting();
        h.StepSeconds(0.1f);
    }
    ASSERT_TRUE(e->b_IsDie);
    EXPECT_EQ(level->i_GetGold, GameSetting::Instance().i_KillCharacterPopupGold);
    EXPECT_EQ(level->i_LiveEnemyCount, live - 1);
}

TEST_F(Combat, EnemyBulletsHurtThePlayerUntilItsDeathEndsTheLevel) {
    Tap();
    CharacterPlayer* p = scene->sPlayer.Get();
    // Waiting enemies open fire once hit.
    ASSERT_TRUE(h.StepUntil(
        [&] {
            const auto enemies = scene->sLevelController->GetAllLiveEnemy();
            return !enemies.empty() &&
                   std::all_of(enemies.begin(), enemies.end(),
                               [](CharacterEnemy* c) { return c->b_CanPlayHit; });
        },
        10.0f));
    for (CharacterEnemy* c : scene->sLevelController->GetAllLiveEnemy())
        c->DoImpactForce(1, 0, 0, PropertyType::None);
    ASSERT_TRUE(h.StepUntil([&] { return p->f_Hp < p->f_MaxHp; }, 30.0f)) << "no bullet arrived";
    ASSERT_TRUE(scene->sGamePanel);
    if (scene->sGamePanel->slider_Hp) {
        h.StepSeconds(1.0f);
        EXPECT_LT(scene->sGamePanel->slider_Hp->Value(), static_cast<float>(p->f_MaxHp));
    }
    p->f_Hp = 1;
    EXPECT_TRUE(h.StepUntil([&] { return scene->state() == State::Lost; }, 30.0f));
    EXPECT_TRUE(p->b_IsDie);
    EXPECT_EQ(rec.Named("chapter_fail").size(), 1u);
}

// The mouse alone: a held finger steered onto an enemy in the aim's reach fires the
// weapon's own shots (its animation's events) until the enemy falls.
TEST_F(Combat, AHeldFingerOnAnEnemyFiresUntilItFalls) {
    Tap();
    ShootingController* sc = scene->sShootingController.Get();
    auto view = [&](CharacterEnemy* c) {
        const engine::Camera* cam =
            sc->ShotCamera->enabled() ? sc->ShotCamera.Get() : engine::Camera::main();
        const engine::Transform* chest = c->transform()->FindDeep("chest");
        return cam->WorldToViewportPoint(chest ? chest->position() : c->transform()->position());
    };
    // The enemy nearest the middle of the view.
    CharacterEnemy* e = nullptr;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            float best = 0.3f;
            for (CharacterEnemy* c : scene->sLevelController->GetAllLiveEnemy())
                if (const engine::Vector3 v = view(c); c->b_CanPlayHit && v.z > 0 &&
                                                       std::abs(v.x - 0.5f) < best &&
                                                       std::abs(v.y - 0.5f) < 0.3f) {
                    best = std::abs(v.x - 0.5f);
                    e = c;
                }
            return e != nullptr;
        },
        10.0f))
        << "no enemy near the middle of the view";
    // The game panel's opening holds the screen mask.
    ASSERT_TRUE(h.StepUntil([] { return !PanelManager::Instance()->maskRunning(); }, 3.0f));
    engine::Vector2 finger{270, 480};
    h.TouchDown(finger);
    // Steer: the finger follows the enemy's offset from the crosshair.
    for (int f = 0; f < 600 && !e->b_IsDie; ++f) {
        const engine::Vector3 v = view(e);
        finger += engine::Vector2((v.x - 0.5f) * 540.0f, (v.y - 0.5f) * 960.0f) * 0.3f;
        h.TouchMove(finger);
        h.StepFrames(1);
    }
    h.TouchUp(finger);
    EXPECT_TRUE(e->b_IsDie);
    EXPECT_EQ(scene->sLevelController->i_GetGold, GameSetting::Instance().i_KillCharacterPopupGold);
}

// The rocket button in play: the first-person hands' throw clip throws once; the body,
// hidden in that view, does not throw a second grenade.
TEST_F(Combat, TheRocketButtonThrowsOnceThroughTheHandsClip) {
    Tap();
    CharacterPlayer* p = scene->sPlayer.Get();
    ASSERT_TRUE(p && scene->sRPGButton);
    ASSERT_TRUE(p->sHandsWeapon);
    ASSERT_TRUE(h.StepUntil(
        [&] {
            return !scene->sLevelController->GetAllLiveEnemy().empty() &&
                   scene->sRPGButton->ED_CanThrowGrenade();
        },
        10.0f));
    GoodsManager::AddGoodsCount(GoodsType::RewardWeapons, "rpg", 3, "test");
    const int rockets = GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg");
    int thrown = 0;
    p->ED_FireGrenade.Add([&](engine::GameObject*, engine::Vector3) { ++thrown; });
    scene->sRPGButton->ED_ThrowGrenade();
    EXPECT_FALSE(scene->sRPGButton->ED_CanThrowGrenade()) << "one throw at a time";
    h.StepSeconds(1.5f);
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg"), rockets - 1);
    EXPECT_FALSE(p->b_InGrenade);
}

}  // namespace
}  // namespace game
