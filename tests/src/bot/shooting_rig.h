#pragma once
// The aiming half of a level, built from the game's own parts: an aiming camera with the
// hands, the shooting controller and its touch panel on a canvas, and enemies standing
// where a test puts them. The bot plays it through touches only.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/harness.h"
#include "src/level/character_enemy.h"
#include "src/shooting/shooting_controller.h"

namespace game::bottest {

class ShootingRig {
  public:
    explicit ShootingRig(engine::testing::Harness& h);
    // An enemy with a head and a body part, standing at `pos` with `hp` health.
    CharacterEnemy* AddEnemy(engine::Vector3 pos, int hp = 300);
    int LiveEnemies() const;

    ShootingController* shooting = nullptr;
    std::vector<engine::Ref<CharacterEnemy>> enemies;

  private:
    engine::testing::Harness& h_;
};

}  // namespace game::bottest
