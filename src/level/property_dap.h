#pragma once
// The chain-lightning bolt: it hops from the enemy that was hit through the enemies
// beside it, nearest first, each hop dealing 20 % less than the one before, then goes
// back to the pool.
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace game {

class CharacterEnemy;

class PropertyDAP : public engine::Behaviour {
    RAILSHOT_COMPONENT(PropertyDAP, engine::Behaviour)
  public:
    static constexpr const char* kHitEffect = "tanshe_hit";
    static constexpr float kHopSeconds = 0.07f;
    static constexpr float kLingerSeconds = 2.0f;

    std::string str_SoundName;
    std::vector<engine::Ref<CharacterEnemy>> lis_characters;
    int i_times = 0;   // hops done
    int i_damage = 0;  // damage of the first hop

    void SetLinePoint(int damage, CharacterEnemy* enemy,
                      const std::vector<CharacterEnemy*>& characters);
    void DoMove();
    // Damage of hop `index`: the integer part of (1 - 0.2 x index) x damage, never below 0.
    static int HopDamage(int damage, int index);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnDisable() override;

  private:
    void HitEffect(const engine::Vector3& at);
};

}  // namespace game
