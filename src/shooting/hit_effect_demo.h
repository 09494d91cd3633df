#pragma once
// Shows a hit at its own position every `f_Interval` seconds, the burst facing the main
// camera: for previewing the hit effects and for the shooting sample scene.
#include "engine/core/component.h"
#include "src/shooting/hit_effects.h"

namespace game {

class HitEffectDemo : public engine::Behaviour {
    RAILSHOT_COMPONENT(HitEffectDemo, engine::Behaviour)
  public:
    HitSurface en_Surface = HitSurface::Head;
    float f_Interval = 1.0f;  // seconds
    float f_Damage = 120;
    float f_Wait = 0;  // seconds to the next hit; the first comes at once

    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
