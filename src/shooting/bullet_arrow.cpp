/*
 * Flies a projectile level at first, then lets gravity take it, keeping its nose along its
 * velocity. A contact runs the base hit handling, which ends in DoDestroy, and then leaves a copy
 * on the object hit. DoDestroy only requests the return to the pool; LateUpdate carries it out.
 */
#include "src/shooting/bullet_arrow.h"

#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BulletArrow)

void BulletArrow::UpdateModule() {
    Super::UpdateModule();
    tr_Trail.Reset(gameObject()->GetComponentInChildren<engine::TrailRenderer>(true));
}

void BulletArrow::Fire(const engine::Vector3& v) {
    Super::Fire(v);
    returning_ = false;
    if (tr_Trail) {
        tr_Trail->Clear();
        tr_Trail->emitting = true;
    }
    b_Move = true;
    v3_Topoint = v;
    SetVelocity(v * f_Speed);
    if (!srigidbody) return;
    srigidbody->SetUseGravity(false);
    // Shares its tag with the lifetime timer, so CancelTimers reaches both.
    TimerManager::Instance()
        ->DoTime(kStraightTime, ED_Void([this] {
                     if (srigidbody) srigidbody->SetUseGravity(true);
                 }))
        .SetId(TimerTag(gameObject()));
}

void BulletArrow::CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) {
    if (!other) return;
    const engine::Vector3 arrowEuler = transform()->eulerAngles();
    Super::CollisionEnter(other, pos);
    // The hit handling above may have destroyed the target, which is used again below.
    if (!engine::Alive(other)) return;
    if (other->layer() == kLooseLayer)
        if (auto* body = other->GetComponent<engine::Rigidbody>())
            body->AddForce(transform()->forward() * kPush, engine::ForceMode::VelocityChange);
    if (other->layer() != kNoArrowLayer) {
        auto* pool = PoolManager::Instance();
        if (engine::GameObject* stuck = pool->CreatePool(kRemains, PoolType::Bullet, nullptr)) {
            stuck->transform()->SetPosition(pos);
            // The copy's root takes the target's rotation; its first child then gets the arrow's,
            // read before the hit was handled.
            stuck->transform()->SetEulerAngles(other->transform()->eulerAngles());
            stuck->transform()->SetParent(other->transform(), true);
            if (stuck->transform()->childCount() > 0)
                stuck->transform()->GetChild(0)->SetEulerAngles(arrowEuler);
            pool->TimingRecycleObj(kRemainsLife, stuck, true);
        }
    }
    b_BulletFailure = true;
}

void BulletArrow::DoDestroy() {
    Super::DoDestroy();
    b_Move = false;
    if (tr_Trail) tr_Trail->emitting = false;
    // CollisionEnter still reads the transform after this runs, so the object must not be recycled
    // here.
    returning_ = true;
}

void BulletArrow::FixedUpdate() {
    if (!b_Move || !srigidbody) return;
    const engine::Vector3 vel = srigidbody->velocity();
    // A velocity near zero gives no direction to face.
    if (glm::length(vel) > 1e-4f) transform()->SetForward(vel);
}

void BulletArrow::LateUpdate() {
    if (!returning_) return;
    returning_ = false;
    SetVelocity(engine::Vector3(0.0f));
    BackToPool(0.0f, true);
}

void BulletArrow::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Dynamics", f_Dynamics)("tr_Trail", tr_Trail)("b_Move", b_Move);
}

}  // namespace game
