/*
 * Takes a hit on a body part and passes it to the character that owns the part. BodyCharacter
 * finds that character among its parents, adjusts the damage for a head, plays the sound and
 * effect at the hit point, and last lets the character take the damage. A hit on a dead character,
 * or with no character found, ends before sound, effect and damage.
 */
#include "src/level/body_controller.h"

#include "engine/core/world.h"
#include "src/config/game_setting.h"
#include "src/platform/sample_sound_2d.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BodyController)
RAILSHOT_REGISTER_COMPONENT(BodyCharacter)

void BodyController::DoBulletHit(const engine::Vector3&, int, int, int, PropertyType) {}

void BodyController::DoDestroy() {
    b_Destroy = true;
    engine::Destroy(gameObject());
}

void BodyController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("str_EffectName", str_EffectName)("str_SoundName", str_SoundName)("b_Destroy", b_Destroy);
}

void BodyCharacter::Awake() {
    if (!sCharacterController) UpdateModule();
}

void BodyCharacter::UpdateModule() {
    sCharacterController.Reset(gameObject()->GetComponentInParent<CharacterController>());
}

void BodyCharacter::DoBulletHit(const engine::Vector3& position, int damage, int property_damage,
                                int damageType, PropertyType en_PropertyType) {
    // An SK hit keeps its damage and type even on the head, since the character's health is then
    // set to -1 whatever the damage. Otherwise only damage is scaled, not property_damage, and the
    // fraction is dropped: 25 with a factor of 1.5 gives 37.
    if (b_Head && en_PropertyType != PropertyType::SK) {
        damageType = BulletHitData::kHead;
        damage =
            static_cast<int>(static_cast<float>(damage) * GameSetting::Instance().f_shot_heard);
    }
    if (!sCharacterController) UpdateModule();  // a part made before its character
    CharacterController* character = sCharacterController.Get();
    if (!character || character->b_IsDie) return;
    if (!str_SoundName.empty()) SampleSound2D::Play3DEffect(position, str_SoundName, 5.0f);
    if (!str_EffectName.empty()) {
        if (auto* pool = PoolManager::Instance()) {
            // The part gives the start of the name and the character the end, so the two together
            // must name a pooled effect.
            const std::string name = str_EffectName + character->str_PropertyEffectName;
            if (engine::GameObject* fx = pool->CreatePool(name, PoolType::Effect, transform())) {
                fx->transform()->SetPosition(position);
                pool->TimingRecycleObj(5.0f, fx);
            }
        }
    }
    character->DoImpactForce(damage, property_damage, damageType, en_PropertyType);
}

void BodyCharacter::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("b_Head", b_Head)("sCharacterController", sCharacterController);
}

}  // namespace game
