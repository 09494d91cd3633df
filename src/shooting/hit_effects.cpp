/*
 * Turns a hit into a pooled particle burst, a sound and a damage number. Show does the work for a
 * surface already chosen, with LookOf naming the effect and sound. ShowImpact picks the surface
 * from the layer through SurfaceOf, drops body hits and near repeats, and passes the rest to Show
 * with no damage.
 */
#include "src/shooting/hit_effects.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "src/config/sound_template.h"
#include "src/shooting/sound_3d.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HitEffects)

HitEffects::Look HitEffects::LookOf(HitSurface surface) {
    switch (surface) {
        case HitSurface::Head:
            return {"HitHead", "headshot"};
        case HitSurface::Metal:
            return {"HitMetal", "hit_metal"};
        case HitSurface::Wood:
            return {"HitWood", "hit_wood"};
        case HitSurface::Ground:
            return {"HitGround", "hit_ground"};
        case HitSurface::Explosion:
            return {"Explosion", "explosion"};
        case HitSurface::Body:
            break;
    }
    // Body shares this return with values outside the enum, so an unknown surface still gets a
    // look.
    return {"HitBody", "hit_body"};
}

HitSurface HitEffects::SurfaceOf(int layer, int damageType) {
    // Damage type is tested before the layer: type 10 on layer 21 is a head hit, not metal.
    if (damageType == 10) return HitSurface::Head;
    if (damageType == 4) return HitSurface::Explosion;
    switch (layer) {
        case 8:   // headwear
        case 11:  // player ragdoll
        case 12:  // enemy ragdoll
        case 17:  // characters
            return HitSurface::Body;
        case 21:  // aircraft
            return HitSurface::Metal;
        case 18:  // shelters
        case 22:  // award props
            return HitSurface::Wood;
        default:
            return HitSurface::Ground;
    }
}

engine::GameObject* HitEffects::Show(const HitData& hit) {
    const Look look = LookOf(hit.surface);
    const bool head = hit.surface == HitSurface::Head;

    engine::GameObject* go = nullptr;
    if (PoolManager* pool = PoolManager::Instance()) {
        go = pool->CreatePool(look.effect, PoolType::Effect, nullptr);
        if (go) {
            const engine::Vector3 n =
                glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : engine::Vec3::up;
            // A look rotation needs an up vector that is not parallel to its forward one. For a
            // normal of (0, 1, 0), z is used instead.
            const engine::Vector3 up =
                std::abs(n.y) > 0.99f ? engine::Vector3(0, 0, 1) : engine::Vec3::up;
            go->transform()->SetPositionAndRotation(hit.point, engine::LookRotation(n, up));
            // Emitted now rather than by a burst on the next particle step, so the hit
            // shows in the frame it lands whatever hook it came from.
            float life = 0;
            for (engine::ParticleSystem* ps :
                 go->GetComponentsInChildren<engine::ParticleSystem>()) {
                ps->Stop(true);
                ps->Play();
                ps->Emit(ps->maxParticles);
                // The longest system decides: lifetimes of 0.3 and 0.4 s, the second delayed by
                // 0.1, give 0.5, and the object is recycled after 0.6 s.
                life = std::max(
                    life, std::max(ps->startLifetime.min, ps->startLifetime.max) + ps->startDelay);
            }
            pool->TimingRecycleObj(life + 0.1f, go);
        }
    }

    if (auto row = SoundTemplate::Tem(std::string(look.sound)))
        Sound3D::PlayEffect(hit.point, row->ClipPath, Sound3D::kDefaultMinDistance, false,
                            row->Delay, row->volume);
    if (hit.damage > 0) ED_OnShowDamage(hit.point, hit.damage, head);
    return go;
}

engine::GameObject* HitEffects::ShowImpact(int layer, const engine::Vector3& point,
                                           const engine::Vector3& normal) {
    const HitSurface surface = SurfaceOf(layer, 0);
    if (surface == HitSurface::Body) return nullptr;
    // Indexed by the enum's value, so a new surface also needs a larger array.
    LastImpact& last = lastImpact_[static_cast<int>(surface)];
    const float now = engine::Time::time();
    if (last.time >= 0 && now - last.time < kImpactGap &&
        glm::length(point - last.point) < kImpactNear)
        return nullptr;
    // Only impacts that are shown get recorded, so the gap runs from the last shown one. Hits on
    // one spot every 0.02 s show at 0, 0.06 and 0.12 s.
    last = {point, now};
    return Show({point, normal, 0, surface});
}

}  // namespace game
