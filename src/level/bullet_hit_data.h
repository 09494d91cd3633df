#pragma once
// What a bullet or a blast carries to the thing it hits. The damage type picks the
// colour and form of the damage number: 0-9 ordinary hits, 1 element damage,
// 4 explosion, 10 head hit.
#include "src/config/config_enums.h"

namespace game {

struct BulletHitData {
    static constexpr int kElement = 1;
    static constexpr int kExplosion = 4;
    static constexpr int kHead = 10;

    int damage = 0;           // health points
    int property_damage = 0;  // element damage on top, health points
    int damageType = 0;
    PropertyType en_PropertyType = PropertyType::None;
};

}  // namespace game
