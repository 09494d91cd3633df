#pragma once
// The aircraft of an enemy in the air (layer 21): it takes the player's bullets once its
// enemy is under way, and goes down in one of three crashes.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"

namespace game {

class PlaneController : public engine::Behaviour {
    RAILSHOT_COMPONENT(PlaneController, engine::Behaviour)
  public:
    static constexpr int kLayer = 21;

    int f_Hp = 0;
    int f_MaxHp = 0;
    bool b_Start = false;
    bool b_IsDie = false;
    engine::Ref<engine::GameObject> go_effect;  // fire and smoke once shot down
    std::string str_EffectName;                 // explosion (pool type Effect)
    std::string str_SoundName;                  // explosion sound key
    ED_Void ED_OnHit;
    ED_Void_I_I ED_OnDamage;  // each hit taken: its damage and grade
    ED_Void ED_OnDie;         // once
    engine::Ref<engine::Animator> an_Plane;

    // Full health at the chapter: the integer part of c^1.32 x 150.
    static int HealthAtChapter(int chapter);

    void ReadyComplete() { b_Start = true; }
    void DoImpactForce(int damage, int property_damage, int damageType);
    void PlaneDie();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
};

}  // namespace game
