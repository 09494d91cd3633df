/*
 * Draws particles towards a target near the end of their lives and reports when the system has
 * died out. Play sets the system up and starts it. Update then bends the particles each frame,
 * times the collect sound by their remaining lives, and calls ED_OnPlayEnd once the system is no
 * longer alive.
 */
#include "src/shooting/particle_system_target.h"

#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/platform/orlo_utils.h"
#include "src/ui/ui_feedback.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ParticleSystemTarget)

void ParticleSystemTarget::Awake() {
    if (!currentParticleSystem) currentParticleSystem.Reset(GetComponent<engine::ParticleSystem>());
}

void ParticleSystemTarget::Play(const engine::Vector3& start, engine::Transform* end, int count) {
    engine::ParticleSystem* ps = currentParticleSystem.Get();
    if (!ps) return;
    if (!end) {
        engine::Log::Error("ParticleSystemTarget on \"{}\": no target to fly to; not played",
                           gameObject()->name());
        return;
    }
    ps->transform()->SetPosition(start);
    ps->maxParticles = count;
    ps->rateOverTime = static_cast<float>(count);
    ps->prewarm = true;
    Target.Reset(end);
    ps->Play();
}

void ParticleSystemTarget::Update() {
    engine::ParticleSystem* ps = currentParticleSystem.Get();
    if (!ps) return;
    if (!ps->IsAlive()) {
        // True only after an Update has seen the system alive, so nothing is reported before the
        // first play.
        if (isAlive) {
            isAlive = false;
            ED_Void done = ED_OnPlayEnd;
            // Cleared before the call, so a callback that sets a new one for the next play does
            // not lose it.
            ED_OnPlayEnd = nullptr;
            done();
        }
        return;
    }
    isAlive = true;
    if (needFinishSound && finishSoundPlayTime > 0)
        finishSoundPlayTime -= engine::Time::deltaTime();
    engine::Transform* target = Target.Get();
    if (!target) return;
    const engine::Vector3 point = ps->simulationSpace == engine::SimulationSpace::World
                                      ? target->position()
                                      : transform()->InverseTransformPoint(target->position());
    const int n = ps->GetParticles(pps);
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = pps[static_cast<size_t>(i)];
        if (p.remainingLifetime > f_Time) continue;
        // The pull grows as life runs out. With f_Time 1, smoothness 2 and Speed 1, a particle
        // with 0.5 s left moves a quarter of its remaining way this frame.
        const float k =
            std::pow(std::max(f_Time - p.remainingLifetime, 0.0f), SpeedSmoothness) * Speed;
        p.position = p.position + (point - p.position) * std::clamp(k, 0.0f, 1.0f);
        finishSoundPlayTime = std::min(p.remainingLifetime, finishSoundPlayTime);
    }
    ps->SetParticles(pps, n);
    if (needFinishSound && finishSoundPlayTime <= 0 && OrloUtils::CanClick("playSound", 0.05f)) {
        // Parked high so that the next particle inside f_Time pulls it down again through the min
        // above. If CanClick refuses, the timer stays spent and the next frame asks again.
        finishSoundPlayTime = 999.0f;
        UIFeedback::Sound("gold_collect");
        UIFeedback::Taptic(TapticImpactType::Light);
    }
}

void ParticleSystemTarget::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Time", f_Time)("Speed", Speed)("SpeedSmoothness", SpeedSmoothness)("Target", Target)(
        "needFinishSound", needFinishSound)("needFinishVibrate", needFinishVibrate)(
        "currentParticleSystem", currentParticleSystem);
}

}  // namespace game
