/*
 * Runs one target of the bonus round through hit, destruction and comeback. DoHitDie counts hits;
 * the last one plays the effects, reports the score and, for a prop that hides, starts a timer for
 * the comeback and if needed one for the hide. Resurgence undoes all of it, using the pose and hit
 * points that Start recorded. Hits are ignored while the prop counts as dead.
 */
#include "src/award/award_prop_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "src/award/award_shooting_controller.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/particle_system_target.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AwardPropController)

namespace {
constexpr float kSpinDamping = 2.0f;  // per second
}

void AwardPropController::Start() {
    // A second call must not run on: it would record a moved pose and a lowered hit count as the
    // starting state.
    if (started_) return;
    started_ = true;
    vc_StartPos = transform()->position();
    q_StartRot = transform()->rotation();
    if (!sRigidbody) sRigidbody.Reset(GetComponent<engine::Rigidbody>());
    i_StartHp = i_Hp;
}

void AwardPropController::Update() {
    // The damping below only nears zero, so a small rest of spin is treated as standing still. One
    // hit's 480 degrees per second takes about 3.4 seconds to get there.
    if (f_Spin <= 0.5f) return;
    const float dt = engine::Time::deltaTime();
    transform()->Rotate(engine::Vector3(0, f_Spin * dt, 0));
    // Exponential damping keeps the slowing independent of the frame rate; about 14 percent of the
    // spin is left after one second.
    f_Spin *= std::exp(-kSpinDamping * dt);
}

void AwardPropController::DoHitDie() {
    if (b_Die) return;
    // Added before the hit is counted, so the last hit turns the prop too.
    if (en_HitMotion == HitMotion::Spin) f_Spin += f_SpinPerHit;
    // With 5 hit points the first four hits return here and the fifth goes on to the payout.
    if (--i_Hp > 0) return;
    if (!str_SoundName.empty()) SampleSound2D::PlayEffect(str_SoundName);
    if (!str_EffectName.empty())
        if (engine::GameObject* fx =
                PoolManager::SpawnEffectAt(str_EffectName, transform()->position(), kEffectLife))
            for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>())
                ps->Play();
    ED_OnAddScore(i_Score);
    if (b_OnHitHide) {
        // The timers may fire after this component is gone, so they hold a reference and test it
        // before the call.
        engine::Ref<AwardPropController> self(this);
        if (en_HitMotion == HitMotion::Fall && sRigidbody) {
            // Knocked over backwards, away from the track.
            sRigidbody->SetIsKinematic(false);
            const engine::Vector3 away =
                transform()->forward() * -2.5f + engine::Vector3(0, 1.5f, 0);
            sRigidbody->AddForce(away, engine::ForceMode::VelocityChange);
            sRigidbody->AddTorque(transform()->right() * -6.0f, engine::ForceMode::VelocityChange);
        }
        // The hide has a tag of its own: a one-shot timer clears its whole tag as it fires.
        if (f_HideDelay > 0 && en_HitMotion != HitMotion::Break)
            TimerManager::Instance()
                ->DoTime(f_HideDelay, ED_Void([self] {
                             if (self) self->Hide();
                         }))
                .SetId(TimerTag(this));
        else
            Hide();
        // Counted from the destruction, not from the hide: with a hide delay of 1 second and a
        // comeback after 4, the prop is out of sight for 3.
        TimerManager::Instance()
            ->DoTime(f_Resurgence, ED_Void([self] {
                         if (self) self->Resurgence();
                     }))
            .SetId(TimerTag(gameObject()));
    }
    if (AwardShootingController* shooter = AwardShootingController::Instance()) {
        // The gold effect flies to a point held by the shooting controller, so it is left out when
        // that point is not set.
        if (shooter->tran_NowCameraGold)
            if (engine::GameObject* fx =
                    PoolManager::SpawnEffectAt(kScoreEffect, transform()->position(), kEffectLife))
                if (auto* target = fx->GetComponentInChildren<ParticleSystemTarget>())
                    target->Play(transform()->position(), shooter->tran_NowCameraGold.Get(), 1);
    }
    b_Die = true;
}

void AwardPropController::Hide() {
    gameObject()->SetActive(false);
}

void AwardPropController::Resurgence() {
    // Drops a hide that is still waiting, which would otherwise take the restored prop out of view
    // again.
    KillTimers();
    gameObject()->SetActive(true);
    // Back as it first stood: upright, still, held in place again.
    transform()->SetPosition(vc_StartPos);
    transform()->SetRotation(q_StartRot);
    if (sRigidbody) {
        // A fall left the body loose and moving. Its speeds are cleared and it is made kinematic
        // again, so it stays at the restored pose.
        sRigidbody->SetVelocity(engine::Vector3(0.0f));
        sRigidbody->SetAngularVelocity(engine::Vector3(0.0f));
        sRigidbody->SetIsKinematic(true);
    }
    f_Spin = 0.0f;
    b_Die = false;
    i_Hp = i_StartHp;
}

void AwardPropController::KillTimers() {
    // Also reached from OnDestroy, when the timer manager may already be gone.
    if (!TimerManager::HasInstance()) return;
    // Two tags are in use: this component's for the hide and the game object's for the comeback.
    TimerManager::Instance()->DoKill(TimerTag(this));
    TimerManager::Instance()->DoKill(TimerTag(gameObject()));
}

void AwardPropController::OnDestroy() {
    KillTimers();
}

void AwardPropController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_Hp", i_Hp)("f_Resurgence", f_Resurgence)("i_Score", i_Score)(
        "str_EffectName", str_EffectName)("str_SoundName", str_SoundName)(
        "b_DestroyBullet", b_DestroyBullet)("b_OnHitHide", b_OnHitHide)("sRigidbody", sRigidbody)(
        "en_HitMotion", en_HitMotion)("f_HideDelay", f_HideDelay)("f_SpinPerHit", f_SpinPerHit);
}

}  // namespace game
