#pragma once
// Hittable objects. BodyController is the base a bullet calls on whatever it hit;
// BodyCharacter sits on each body part of a character and hands the hit on to it,
// a head part raising the damage.
#include <string>

#include "engine/core/game_object.h"
#include "src/level/bullet_hit_data.h"
#include "src/level/character_controller.h"
#include "src/level/load_data_tool.h"

namespace game {

class BodyController : public LoadDataTool {
    RAILSHOT_COMPONENT(BodyController, LoadDataTool)
  public:
    std::string str_EffectName;  // hit effect (pool type Effect)
    std::string str_SoundName;   // hit sound key
    bool b_Destroy = false;

    virtual void DoBulletHit(const engine::Vector3& position, int damage, int property_damage,
                             int damageType, PropertyType en_PropertyType);
    void DoBulletHit(const engine::Vector3& position, const BulletHitData& hit) {
        DoBulletHit(position, hit.damage, hit.property_damage, hit.damageType, hit.en_PropertyType);
    }
    virtual void DoDestroy();

    void Visit(engine::FieldVisitor& v) override;
};

class BodyCharacter : public BodyController {
    RAILSHOT_COMPONENT(BodyCharacter, BodyController)
  public:
    bool b_Head = false;
    engine::Ref<CharacterController> sCharacterController;

    // The character among the parents.
    void UpdateModule() override;
    using BodyController::DoBulletHit;
    void DoBulletHit(const engine::Vector3& position, int damage, int property_damage,
                     int damageType, PropertyType en_PropertyType) override;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
};

}  // namespace game
