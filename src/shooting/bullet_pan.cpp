/*
 * Launches a pan, counts what it touches and sends it back to the pool. Fire clears the state of
 * the last throw, sets speed and tumble and, if b_Destroy is set, starts the timer that ends the
 * flight. CollisionEnter bounces and pays on the first gold contact, through PayGold and a
 * ParticleSystemTarget flight. DoDestroy ends the throw, and b_Move, raised in Fire, lets it queue
 * one return per throw.
 */
#include "src/shooting/bullet_pan.h"

#include "engine/core/random.h"
#include "src/archive/currency_manager.h"
#include "src/shooting/particle_system_target.h"
#include "src/shooting/sound_3d.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BulletPan)

void BulletPan::UpdateModule() {
    Super::UpdateModule();
    tr_Trail.Reset(gameObject()->GetComponentInChildren<engine::TrailRenderer>(true));
}

void BulletPan::Fire(const engine::Vector3& v) {
    b_BulletFailure = false;
    i_hit_times = 0;
    if (tr_Trail) {
        // A reused pan would otherwise draw a streak from where its last flight ended.
        tr_Trail->Clear();
        tr_Trail->emitting = true;
    }
    b_Move = true;
    v3_Topoint = v;
    ShowModel(true);
    SetVelocity(v * f_Speed);
    if (srigidbody) {
        srigidbody->SetAngularVelocity({engine::Random::Range(-kSpin, kSpin),
                                        engine::Random::Range(-kSpin, kSpin),
                                        engine::Random::Range(-kSpin, kSpin)});
        srigidbody->SetUseGravity(true);
    }
    b_hit = false;
    // A pan that touches nothing still comes back.
    if (b_Destroy)
        TimerManager::Instance()
            ->DoTime(f_DestroyTime, ED_Void([this] { DoDestroy(); }))
            .SetId(TimerTag(gameObject()));
}

void BulletPan::CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) {
    if (!other) return;
    Super::CollisionEnter(other, pos);
    // The base handling may have destroyed the other object, so it is checked again before its
    // layer is read.
    if (engine::Alive(other) && other->layer() == kGoldLayer) {
        Sound3D::PlayKey(pos, "pan_hit", 15.0f);
        if (!b_hit) {
            SetVelocity({0.0f, kBounceUp, 0.0f});
            PayGold();
            b_hit = true;
        }
    }
    if (++i_hit_times >= kMaxContacts) b_BulletFailure = true;
    // Halved after the base call, so this contact still counts at the old damage. The cast drops
    // fractions: 25 becomes 12, then 6, then 3.
    i_Damage = static_cast<int>(i_Damage * 0.5);
}

void BulletPan::PayGold() {
    // Captures nothing of the pan, so it can run at the flight's end, when the pan may already be
    // back in the pool.
    auto pay = [] { CurrencyManager::Add(CurrencyType::Gold, kGold, "KillCharacter"); };
    auto* pool = PoolManager::Instance();
    engine::GameObject* fx = pool->CreatePool(kGoldEffect, PoolType::Effect, nullptr);
    auto* flight = fx ? fx->GetComponentInChildren<ParticleSystemTarget>() : nullptr;
    if (!flight || !tran_GoldPoint) {
        // Without the flight the gold is still earned.
        pay();
    } else {
        fx->transform()->SetPosition(transform()->position());
        flight->ED_OnPlayEnd = ED_Void(pay);
        flight->Play(transform()->position(), tran_GoldPoint.Get(), kGold);
    }
    if (fx) pool->TimingRecycleObj(kEffectLife, fx);
}

void BulletPan::DoDestroy() {
    Super::DoDestroy();
    if (b_Move) BackToPool(f_DestroyTime);
    b_Move = false;
}

void BulletPan::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Dynamics", f_Dynamics)("tr_Trail", tr_Trail)("b_Move", b_Move)("b_hit", b_hit)(
        "i_hit_times", i_hit_times)("tran_GoldPoint", tran_GoldPoint);
}

}  // namespace game
