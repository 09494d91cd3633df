#pragma once
// What a hit looks and sounds like. Show() answers every hit in the frame it lands: a
// burst of sparks or a puff at the point (pooled "Effect/Prefabs/Hit*"), a positioned hit
// sound from the sound table, and the damage number through ED_OnShowDamage (the HUD
// draws it). A head hit is bigger and gold. The effect goes back to the pool once its
// particles are gone.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/math.h"
#include "engine/core/singleton.h"

namespace game {

// What was hit, which picks the effect and the sound.
enum class HitSurface { Body = 0, Head = 1, Metal = 2, Wood = 3, Ground = 4, Explosion = 5 };

struct HitData {
    engine::Vector3 point{0.0f};
    engine::Vector3 normal{0.0f, 1.0f, 0.0f};  // facing the shooter; the burst opens along it
    float damage = 0;                          // shown when above 0
    HitSurface surface = HitSurface::Body;
};

class HitEffects : public engine::Singleton<HitEffects> {
    RAILSHOT_COMPONENT(HitEffects, engine::Singleton<HitEffects>)
  public:
    struct Look {
        const char* effect;  // pool name under Effect/Prefabs/
        const char* sound;   // sound table key
    };
    static Look LookOf(HitSurface surface);
    // The surface a bullet met, from the physics layer of the collider it hit and its hit
    // data's damage type (10 a head hit): characters and their ragdolls and headwear bleed,
    // aircraft are metal, shelters and award props wood, anything else ground.
    static HitSurface SurfaceOf(int layer, int damageType);

    // The HUD's damage number: point, damage, head hit.
    ED_3Param<engine::Vector3, float, bool> ED_OnShowDamage;

    // The effect object, or none when its prefab is missing (the sound and number still
    // come).
    engine::GameObject* Show(const HitData& hit);
    // A bullet's impact on what is not a character: shelters, props, aircraft and the
    // ground get their burst and sound. A character's body parts play their own, so a hit
    // on one shows nothing here (none is returned), whether or not it took the damage.
    engine::GameObject* ShowImpact(int layer, const engine::Vector3& point,
                                   const engine::Vector3& normal);

    // Impacts closer than this in time and space to an earlier one of the same surface
    // (a shotgun's pellets on one wall) share its look and sound.
    static constexpr float kImpactGap = 0.05f;  // seconds
    static constexpr float kImpactNear = 1.0f;  // metres

  private:
    struct LastImpact {
        engine::Vector3 point{0.0f};
        float time = -1.0f;
    };
    LastImpact lastImpact_[6];  // per surface
};

}  // namespace game
