#pragma once
// Cover that can be shot apart (layer 18). Bullets with the boss flag (or any bullet,
// unless b_OnlyBossCanHit) and blasts wear it down; it smokes when nearly broken. An
// exploding shelter hurts the started characters around it once each, sets off the
// intact shelters in its blast and pushes loose bodies.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/outline.h"
#include "src/level/load_data_tool.h"

namespace game {

class PropShelter : public LoadDataTool {
    RAILSHOT_COMPONENT(PropShelter, LoadDataTool)
  public:
    static constexpr int kLayer = 18;
    static constexpr int kCharacterLayer = 17;
    static constexpr float kBlastRadius = 5.0f;  // units
    static constexpr float kFlashWidth = 10.0f;  // pixels
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr const char* kFireSmoke = "Effect/Prefabs/fire_smoke";

    int i_Hp = 10;
    int i_BulletDamage = 1;
    int i_ExplodeDamage = 2;
    std::string str_EffectName;  // destruction effect (pool type Effect)
    std::string str_SoundName;   // destruction sound key
    bool b_OnlyBossCanHit = true;
    bool b_HaveDamage = false;
    int i_Damage = 0;  // blast damage to characters, set on the first frame by chapter
    int i_PropertyDamage = 0;
    float f_Force = 10.0f;               // push on loose bodies, units per second at the centre
    float f_Radius = 10.0f;              // units
    std::string str_Smoke = kFireSmoke;  // prefab of the fire and smoke of a nearly broken shelter
    engine::Ref<engine::GameObject> effect;
    engine::Ref<engine::Outline> outline;
    int i_MaxHp = 0;
    int i_TipsHp = 0;
    bool b_die = false;

    // Blast damage at the chapter: the integer part of c^1.33 x 100.
    static int DamageAtChapter(int chapter);

    // Layer 18 and a red outline, switched off.
    void UpdateModule() override;
    void DoImpactForce(bool isBoss);
    void DoExplodeForce();
    void UpdateHp();
    void DoDestroy();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void Explode();
    engine::Routine Flash();
};

}  // namespace game
