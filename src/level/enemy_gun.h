#pragma once
// An enemy's shot: a pooled bullet of its weapon record, aimed at its target by the
// character's own rule, fired from its muzzle with the weapon's sound and muzzle flash.
#include "src/level/character_enemy.h"

namespace game {

class BulletController;

namespace EnemyGun {
inline constexpr float kMuzzleFlashSeconds = 1.0f;
// The bullet fired, none without a weapon record or a bullet of that name.
BulletController* Fire(CharacterEnemy& enemy);
}  // namespace EnemyGun

}  // namespace game
