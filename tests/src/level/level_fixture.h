#pragma once
// A small stage for the level tests: headless engine on the project's assets, enemies
// built in code (a root on the character layer with a head and a body part) or from
// the shipped prefab, and a stand-in for the node's enemy list.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/level/body_controller.h"
#include "src/level/character_enemy.h"

namespace game::leveltest {

struct Number {
    std::string panel;
    int amount = 0;
    int damageType = 0;
    bool operator==(const Number&) const = default;
};
inline void PrintTo(const Number& n, std::ostream* os) {
    *os << n.panel << "(" << n.amount << ", " << n.damageType << ")";
}

class LevelFixture : public ::testing::Test {
  protected:
    LevelFixture();
    ~LevelFixture() override;

    // Started, with `hp` health (as a boss keeps its editor health), at `pos`.
    CharacterEnemy* MakeEnemy(engine::Vector3 pos = {0, 0, 0}, int hp = 1000);
    BodyCharacter* Part(CharacterEnemy* e, bool head);
    // Every enemy made so far is one node.
    void JoinNode(CharacterEnemy* e);
    static void SetChapter(int chapter);

    engine::testing::Harness h;
    std::vector<engine::Ref<CharacterEnemy>> node;
    std::vector<Number> numbers;
};

}  // namespace game::leveltest
