#pragma once
// An enemy character: health by chapter, the element effects of the player's hits
// (chain lightning, burning, freezing, double damage, instant kill), the hit flash,
// and a death that blackens the body, charges the player's rocket and throws the
// ragdoll. Damage numbers and the health bar are announced through callbacks for the
// HUD to draw.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/config/weapon_template.h"
#include "src/level/character_controller.h"

namespace game {

// One bullet an enemy fires: what its weapon's new bullet is given before it flies.
struct EnemyShot {
    BulletHitData hit;
    bool isBoss = false;  // a boss's bullets break shelters
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation{1, 0, 0, 0};
    engine::Vector3 direction{0, 0, 1};  // unit
    float speed = 0.0f;                  // units per second; 0: the bullet's own speed
};

class CharacterEnemy : public CharacterController {
    RAILSHOT_COMPONENT(CharacterEnemy, CharacterController)
  public:
    // Damage number panels.
    static constexpr const char* kNumber = "UI/Prefabs/DropHpHUD";
    static constexpr const char* kNumberElement = "UI/Prefabs/DropHpHUD_P";
    static constexpr const char* kNumberKill = "UI/Prefabs/DropHpHUD_Kill";
    static constexpr const char* kChainEffect = "Effect/Prefabs/tanshe";
    static constexpr float kChainRange = 10.0f;  // units
    static constexpr int kChainTargets = 3;
    static constexpr float kBurnRange = 5.0f;  // units
    static constexpr float kFreezeSeconds = 2.0f;
    static constexpr float kFlashSeconds = 0.1f;

    std::string str_WeaponKey = "m4a1";
    engine::Ref<engine::SkinnedMeshRenderer> skin_Renderer;
    std::shared_ptr<engine::Material> skin_MaterialNormal;
    std::shared_ptr<engine::Material> skin_MaterialBlack;
    engine::Ref<engine::GameObject> go_Parachute;
    engine::Ref<engine::GameObject> go_Rope;
    engine::Ref<engine::GameObject> go_rig;
    engine::Ref<engine::Transform> tran_BulletStartPos;
    engine::Ref<engine::Transform> tran_Target;
    engine::Ref<engine::Transform> tran_ExplosionPoint;
    engine::Ref<engine::Transform> tran_HUD;
    float f_ExplosionForce = 10.0f;
    float f_AimSpread = 0.4f;  // the most a bullet strays from the target, on each axis
    bool b_IsBoss = false;
    engine::Ref<engine::GameObject> go_Ice;
    engine::Ref<engine::ParticleSystem> effect_IceBomm;
    engine::Ref<engine::ParticleSystem> effect_DT;
    engine::Ref<engine::ParticleSystem> effect_Fire;
    WeaponTemplate::Ptr temp_Weapon;

    // The live enemies of this enemy's node, in node order; set by whoever places it.
    // Without it the enemy stands alone (no chain, a burn of itself only).
    ED_0Param_Return<std::vector<CharacterEnemy*>> ED_NodeEnemies;
    // A damage number: (panel path, amount, damage type), shown at tran_HUD.
    ED_3Param<const std::string&, int, int> ED_OnDropNumber;
    // The health bar shows from the first hit on.
    bool b_HudVisible = false;

    // Full health at the chapter: the integer part of c^1.32 x 100.
    static int HealthAtChapter(int chapter);
    // Damage of one enemy bullet: the integer part of c^0.6 x 4.5.
    static int BulletDamageAtChapter(int chapter);
    // The share of the burn at place `index` of the burning group, never below zero.
    static float BurnShare(int index);

    void UpdateModule() override;
    using CharacterController::DoImpactForce;
    void DoImpactForce(int damage, int property_damage, int damageType,
                       PropertyType en_PropertyType) override;
    void DoExplodeForce(int damage, int property_damage, engine::Transform* target) override;
    void DoPropertyDamage(int property_damage) override;
    void CharacterDie(engine::Transform* target) override;
    void SetShotType(int shotType) override;

    // The firing clips' event: one bullet of the weapon while the firing window is open
    // ("b_shoting") and the enemy lives and fights; the clips' blend-out fires nothing.
    void FireWeapon();
    // The firing clips run at the weapon's shots a second: one "DoShoting" a pass.
    static constexpr const char* kFireClip = "fire";
    // At the start; again by whoever gives the enemy its animator later.
    void SetFireRate();
    static void Messages(engine::MessageTable<CharacterEnemy>& m);

    // The shot for the weapon's next bullet, aimed at tran_Target: thrown weapons in an
    // arc of a random 0.7 - 1.8 s flight within a unit of the target, others straight
    // within 0.4 units of it.
    EnemyShot DoShoting();
    // Launch velocity that carries a body from `from` to `to` in `t` seconds under
    // `gravity` (negative: downwards).
    static engine::Vector3 ThrowVelocity(const engine::Vector3& from, const engine::Vector3& to,
                                         float t, float gravity);

    // The element effect of a hit.
    void Property(int damage, PropertyType en_PropertyType);
    // Thaws a frozen enemy.
    void IceBomm();

    engine::Vector3 HudPosition() const;
    bool IsFlashing() const;
    // A damage number over the enemy (panel: kNumber, kNumberElement or kNumberKill).
    void ShowNumber(const char* panel, int amount, int damageType);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void AfterHit();
    void ChainLightning(int damage);
    void Burn(int damage);
    void Freeze();
    engine::Routine HitFlash();
    std::vector<CharacterEnemy*> NodeEnemies();
    static void Play(const engine::Ref<engine::ParticleSystem>& effect);
};

}  // namespace game
