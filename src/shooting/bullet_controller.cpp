/*
 * Carries the common life of a pooled projectile. Fire makes it live again and starts its lifetime
 * timer; collision and trigger callbacks both lead to CollisionEnter, which hands out damage,
 * plays feedback and calls DoDestroy. The timer ends in the same virtual DoDestroy, so a subclass
 * changes both endings with one override. The base version neither marks the bullet as spent nor
 * returns it to the pool: subclasses set b_BulletFailure and call BackToPool.
 */
#include "src/shooting/bullet_controller.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "src/level/body_controller.h"
#include "src/level/plane_controller.h"
#include "src/level/prop_shelter.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/hit_effects.h"
#include "src/shooting/sound_3d.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BulletController)

void BulletController::SetHit(const BulletHitData& hit) {
    i_Damage = hit.damage;
    i_PropertyDamage = hit.property_damage;
    i_DamageType = hit.damageType;
    en_PropertyType = hit.en_PropertyType;
}

void BulletController::ResetShot() {
    i_PropertyDamage = 0;
    i_DamageType = 0;
    en_PropertyType = PropertyType::None;
    b_IsBoss = false;
    str_PropertyEffectName.clear();
    ED_OnHitTarget = nullptr;
    ED_OnDestroy = nullptr;
}

void BulletController::UpdateModule() {
    srigidbody.Reset(GetComponent<engine::Rigidbody>());
    // Only direct children are searched; if several are named "model", the last one wins.
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::Transform* child = transform()->GetChild(i);
        if (child->gameObject()->name() == "model") tran_Model.Reset(child);
    }
}

void BulletController::Awake() {
    // The call is virtual, so a subclass gathers its own parts here too, unless the rigidbody is
    // already set.
    if (!srigidbody) UpdateModule();
}

void BulletController::OnDestroy() {
    CancelTimers();
}

void BulletController::Fire(const engine::Vector3&) {
    b_BulletFailure = false;
    ShowModel(true);
    // The tag is what lets CancelTimers find this timer when a hit comes first.
    if (b_Destroy)
        // A bare method rather than a delegate: nothing to allocate per shot.
        TimerManager::Instance()
            ->Create(f_DestroyTime, 0.0f, [this](const std::vector<std::any>&) { DoDestroy(); }, {})
            .SetId(TimerTag(gameObject()));
}

void BulletController::CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) {
    if (!other) return;
    const int layer = other->layer();
    // HitLayer is tested first: a layer in this mask never reaches the aircraft, shelter, sound
    // and effect handling below.
    if (HitLayer.Contains(layer)) {
        if (auto* body = other->GetComponent<BodyController>()) {
            // The listener hears of the hit before the body takes the damage.
            ED_OnHitTarget();
            body->DoBulletHit(other->transform()->position(), Hit());
        }
    } else {
        if (layer == kAircraftLayer)
            if (auto* plane = other->GetComponent<PlaneController>()) {
                // A hit on an aircraft under way is a hit: the sight marks it as one.
                if (plane->b_Start && !plane->b_IsDie) ED_OnHitTarget();
                plane->DoImpactForce(i_Damage, i_PropertyDamage, i_DamageType);
            }
        if (b_IsBoss && layer == kShelterLayer)
            if (auto* shelter = other->GetComponent<PropShelter>()) shelter->DoImpactForce(true);
        if (!str_SoundName.empty()) Sound2D::PlayEffect(str_SoundName);
        if (!str_EffectName.empty())
            PlayEffect(transform()->position());
        else if (HitEffects* fx = HitEffects::Instance())
            // Without a look of its own a bullet shows the surface it met.
            fx->ShowImpact(layer, transform()->position(), -transform()->forward());
    }
    // Checked by name whatever the layer, so a pan rings in either branch above.
    if (other->name() == "pan" || other->name() == "player_pan")
        Sound3D::PlayKey(pos, "pan_hit", 15.0f);
    DoDestroy();
}

void BulletController::DoDestroy() {
    // A lifetime timer left running would call DoDestroy again on a bullet already pooled, or cut
    // short its next flight.
    if (b_Destroy) CancelTimers();
    ED_OnDestroy();
}

void BulletController::OnCollisionEnter(const engine::Collision& c) {
    // A spent bullet can still be touching things until it leaves; those contacts must not count
    // as new hits.
    if (b_BulletFailure) return;
    CollisionEnter(c.gameObject(),
                   c.contacts.empty() ? engine::Vector3(0.0f) : c.contacts[0].point);
}

void BulletController::OnTriggerEnter(engine::Collider* other) {
    if (b_BulletFailure || !other) return;
    CollisionEnter(other->gameObject(), engine::Vector3(0.0f));
}

void BulletController::SetVelocity(const engine::Vector3& v) {
    if (srigidbody) srigidbody->SetVelocity(v);
}

void BulletController::ShowModel(bool on) {
    if (tran_Model) tran_Model->gameObject()->SetActive(on);
}

void BulletController::PlayEffect(const engine::Vector3& at) {
    if (str_EffectName.empty()) return;
    auto* pool = PoolManager::Instance();
    // The property name is a suffix: "spark" with "_ice" asks the pool for "spark_ice", and an
    // empty one leaves the plain effect.
    engine::GameObject* fx =
        pool->CreatePool(str_EffectName + str_PropertyEffectName, PoolType::Effect, nullptr);
    if (!fx) return;
    fx->transform()->SetPosition(at);
    pool->TimingRecycleObj(kEffectLife, fx);
}

void BulletController::BackToPool(float delay, bool nullParent) {
    auto* pool = PoolManager::Instance();
    // Zero or a negative delay recycles at once.
    if (delay > 0.0f)
        pool->TimingRecycleObj(delay, gameObject(), nullParent);
    else
        pool->RecycleObj(gameObject(), nullParent);
}

void BulletController::CancelTimers() {
    // OnDestroy also comes through here, possibly when no timer manager exists, hence the check
    // before using it.
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(gameObject()));
}

void BulletController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("srigidbody", srigidbody)("tran_Model", tran_Model)("f_Speed", f_Speed)(
        "f_ImpactForce", f_ImpactForce)("f_DestroyTime", f_DestroyTime)("i_Damage", i_Damage)(
        "i_PropertyDamage", i_PropertyDamage)("i_DamageType", i_DamageType)(
        "b_BulletFailure", b_BulletFailure)("b_IsBoss", b_IsBoss)("b_Destroy", b_Destroy)(
        "HitLayer", HitLayer.value)("str_EffectName", str_EffectName)(
        "str_SoundName", str_SoundName)("str_PropertyEffectName", str_PropertyEffectName)(
        "b_PropertyEffect", b_PropertyEffect);
}

}  // namespace game
