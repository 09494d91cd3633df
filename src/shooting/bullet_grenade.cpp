/*
 * Throws a projectile so that it arrives at a given point after a set time, then blasts on first
 * contact. Fire works out damage and launch velocity and switches the collider off; a timer
 * followed by a count of physics steps switches it back on. CollisionEnter replaces the base
 * handling and runs Blast before DoDestroy, because the blast needs the grenade's position before
 * it is pooled. When the lifetime timer ends the flight instead, there is no blast.
 */
#include "src/shooting/bullet_grenade.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "src/archive/game_archives.h"
#include "src/level/character_controller.h"
#include "src/level/prop_shelter.h"
#include "src/shooting/sound_3d.h"
#include "src/timers/timer_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BulletGrenade)

int BulletGrenade::ChapterDamage(int chapter) {
    // Chapter 1 gives 100, chapter 2 gives 251 (100 x 2.514, cut) and negative chapters give 0.
    // The cap is compared as a double, since casting a value too large for int is undefined.
    const double d = 100.0 * std::pow(static_cast<double>(std::max(chapter, 0)), 1.33);
    return d >= kMaxDamage ? kMaxDamage : static_cast<int>(d);
}

engine::Vector3 BulletGrenade::LaunchVelocity(const engine::Vector3& from,
                                              const engine::Vector3& target, float flight,
                                              const engine::Vector3& gravity) {
    // Guards the divisions below against zero, negative, infinite and NaN times.
    const float t = std::isfinite(flight) && flight > kMinFlight ? flight : kMinFlight;
    const engine::Vector3 d = target - from;
    // Solves d = v t + g t^2 / 2 for v, with gravity on y only. For a level target 10 away, t = 1
    // and gravity -10, the result is 10 across and 5 up: the rise of 5 and the fall of 5 cancel at
    // t = 1.
    return {d.x / t, d.y / t - 0.5f * gravity.y * t, d.z / t};
}

void BulletGrenade::UpdateModule() {
    Super::UpdateModule();
    tr_Trail.Reset(gameObject()->GetComponentInChildren<engine::TrailRenderer>(true));
    sMeshCollider.Reset(GetComponent<engine::Collider>());
}

void BulletGrenade::Fire(const engine::Vector3& target) {
    Super::Fire(target);
    if (tr_Trail) tr_Trail->Clear();
    b_Move = true;
    i_Damage = ChapterDamage(GameArchives::ChapterIndex());
    // A tenth of the damage, cut to an int: 251 gives 25.
    i_PropertyDamage =
        en_ThrowerProperty == PropertyType::ATK ? static_cast<int>(i_Damage * 0.1) : 0;
    if (!(std::isfinite(f_Dynamics) && f_Dynamics > kMinFlight))
        engine::Log::Warning("BulletGrenade \"{}\": flight time {} out of range; {} s used",
                             gameObject()->name(), f_Dynamics, kMinFlight);
    speed = LaunchVelocity(transform()->position(), target, f_Dynamics, engine::Physics::gravity());
    SetVelocity(speed);
    if (sMeshCollider) sMeshCollider->SetEnabled(false);
    // Drops any count left from an earlier flight, so the collider stays off until the timer sets
    // a new one.
    armSteps_ = -1;
    TimerManager::Instance()
        ->DoTime(kSafeTime, ED_Void([this] { armSteps_ = kSafeSteps; }))
        .SetId(TimerTag(gameObject()));
}

void BulletGrenade::FixedUpdate() {
    if (armSteps_ < 0) return;
    // From 4, four steps only count down; the fifth finds 0, enables the collider and leaves -1,
    // which is idle.
    if (armSteps_-- > 0) return;
    if (sMeshCollider) sMeshCollider->SetEnabled(true);
}

void BulletGrenade::CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) {
    if (!other) return;
    engine::Log::Info("BulletGrenade touched \"{}\"", other->name());
    if (!str_SoundName.empty()) Sound3D::PlayEffect(pos, str_SoundName, 15.0f);
    PlayEffect(pos);
    Blast();
    b_BulletFailure = true;
    DoDestroy();
}

void BulletGrenade::Blast() {
    const engine::Vector3 at = transform()->position();
    for (const auto& hit : engine::Physics::SphereCastAll(at, kBlastRadius, transform()->up(),
                                                          engine::Physics::kInfinity)) {
        engine::GameObject* go = hit.gameObject();
        // Earlier hits in this loop may have destroyed this object.
        if (!engine::Alive(go) || go == gameObject()) continue;
        if (go->layer() == kCharacterLayer) {
            auto* c = go->GetComponent<CharacterController>();
            if (c && c->b_Start) c->DoExplodeForce(i_Damage, i_PropertyDamage, transform());
        } else if (go->layer() == kShelterLayer) {
            if (auto* shelter = go->GetComponent<PropShelter>()) shelter->DoExplodeForce();
        } else if (auto* body = go->GetComponent<engine::Rigidbody>()) {
            // Reached only off the character and shelter layers, so objects there are never pushed
            // here.
            body->AddExplosionForce(f_ExplosionForce, at, kBlastRadius, 1.0f,
                                    engine::ForceMode::VelocityChange);
        }
    }
}

void BulletGrenade::DoDestroy() {
    Super::DoDestroy();
    b_Move = false;
    b_BulletFailure = true;
    // Stops a running count from switching the collider on in the pool.
    armSteps_ = -1;
    BackToPool();
}

void BulletGrenade::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Dynamics", f_Dynamics)("tr_Trail", tr_Trail)("b_Move", b_Move)(
        "f_ExplosionForce", f_ExplosionForce)("sMeshCollider", sMeshCollider)("speed", speed);
}

}  // namespace game
