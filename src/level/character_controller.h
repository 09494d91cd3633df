#pragma once
// A person in a level, the player or an enemy: health, its animator, its hit boxes and
// the ragdoll it falls as. Bullets reach it through its body parts (BodyCharacter),
// blasts and element damage directly. Health only changes once it has started
// (b_Start); death is final and reported once.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/level/bullet_hit_data.h"
#include "src/level/load_data_tool.h"

namespace game {

class CharacterController : public LoadDataTool {
    RAILSHOT_COMPONENT(CharacterController, LoadDataTool)
  public:
    static constexpr int kEnemyRagdollLayer = 12;
    static constexpr int kPlayerRagdollLayer = 11;

    int f_Hp = 1000;
    int f_MaxHp = 1000;
    float f_EDF = 0.0f;  // share of each hit shrugged off, 0..1
    bool b_Start = false;
    bool b_IsDie = false;
    bool b_CanPlayHit = false;
    engine::Ref<engine::Animator> an_CharacterAn;
    ED_Void ED_OnDie;           // once, at death
    ED_Void ED_OnHit;           // every hit that changed health
    ED_Void ED_OnCreateEnd;     // once, when the entry animation ends
    ED_Void_I_I ED_OnUpdateHp;  // (health, full health)
    std::string str_EffectName;
    std::string str_PropertyEffectName;
    std::vector<engine::Ref<engine::Collider>> lis_Collider;
    std::vector<engine::Ref<engine::Rigidbody>> lis_Rigidbody;
    bool b_combat = false;
    engine::Ref<engine::Transform> tran_HitTarget;
    // The weapon in the hand; it drops free at death.
    engine::Ref<engine::GameObject> go_Weapon;
    bool b_God = false;
    bool b_Ice = false;
    int i_RagdollLayer = kEnemyRagdollLayer;

    // Animator from this object, ragdoll bodies from the descendants on the ragdoll
    // layer (held kinematic), every descendant collider.
    void UpdateModule() override;

    void SetShot(bool shot);
    void SetCombat(bool combat);
    // An event at the end of an entry animation.
    void CreateAnimatorEnd();
    virtual void SetShotType(int shotType);
    // Element damage over time; ignored before the start and while invulnerable.
    virtual void DoPropertyDamage(int property_damage);
    // A bullet; ignored before the start and while invulnerable.
    virtual void DoImpactForce(int damage, int property_damage, int damageType,
                               PropertyType en_PropertyType);
    void DoImpactForce(const BulletHitData& hit) {
        DoImpactForce(hit.damage, hit.property_damage, hit.damageType, hit.en_PropertyType);
    }
    // A blast: invulnerability does not protect. `target` is the push centre at death.
    virtual void DoExplodeForce(int damage, int property_damage, engine::Transform* target);
    virtual void CharacterDie(engine::Transform* target);

    // The share of `amount` that gets through f_EDF, each product cut on its own.
    int Reduced(int amount) const;

    void Visit(engine::FieldVisitor& v) override;
    static void Messages(engine::MessageTable<CharacterController>& m);

  protected:
    void Awake() override;
    // The shared end of every health change.
    void AfterHealthChange(engine::Transform* target);
    void DropWeapon();
};

}  // namespace game
