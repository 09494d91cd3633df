#pragma once
// A pooled projectile. The shooter fills in the hit data and calls Fire; the physics
// engine reports the first contact, the bullet hands its hit data to what it touched
// and leaves. Subclasses change the flight, the contact and the way back to the pool.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "src/level/bullet_hit_data.h"
#include "src/level/load_data_tool.h"

namespace game {

class BulletController : public LoadDataTool {
    RAILSHOT_COMPONENT(BulletController, LoadDataTool)
  public:
    static constexpr int kLooseLayer = 12;
    static constexpr int kGoldLayer = 14;
    static constexpr int kNoArrowLayer = 15;
    static constexpr int kCharacterLayer = 17;
    static constexpr int kShelterLayer = 18;
    static constexpr int kAircraftLayer = 21;
    static constexpr int kAwardLayer = 22;
    static constexpr float kEffectLife = 5.0f;  // seconds an impact effect stays out of the pool

    engine::Ref<engine::Rigidbody> srigidbody;
    ED_Void ED_OnHitTarget;
    ED_Void ED_OnDestroy;
    engine::Ref<engine::Transform> tran_Model;
    float f_Speed = 50.0f;  // units per second
    float f_ImpactForce = 20.0f;
    float f_DestroyTime = 3.0f;  // seconds
    int i_Damage = 50;
    int i_PropertyDamage = 0;
    int i_DamageType = 0;
    bool b_BulletFailure = false;
    bool b_IsBoss = false;  // may damage shelters
    bool b_Destroy = true;  // removes itself when its lifetime ends
    engine::LayerMask HitLayer;
    std::string str_EffectName;
    std::string str_SoundName;
    std::string str_PropertyEffectName;
    PropertyType en_PropertyType = PropertyType::None;
    bool b_PropertyEffect = false;

    BulletHitData Hit() const {
        return {i_Damage, i_PropertyDamage, i_DamageType, en_PropertyType};
    }
    void SetHit(const BulletHitData& hit);
    // A bullet taken from the pool forgets its last shooter: hit data beyond the damage,
    // the shelter right and the listeners.
    void ResetShot();

    // The body on this object, the model as the child "model".
    void UpdateModule() override;
    // A direction for every kind but the grenade, which takes the point to land on.
    virtual void Fire(const engine::Vector3& v);
    // `pos` is the contact point, zero for a trigger.
    virtual void CollisionEnter(engine::GameObject* other, const engine::Vector3& pos);
    virtual void DoDestroy();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    // Its timers name it: one left behind (a scene changed under a bullet in flight)
    // would call into a freed bullet.
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider* other) override;

    void SetVelocity(const engine::Vector3& v);
    void ShowModel(bool on);
    void PlayEffect(const engine::Vector3& at);
    void BackToPool(float delay = 0.0f, bool nullParent = false);
    void CancelTimers();
};

}  // namespace game
