#pragma once
// A look at the combat HUD without a level: watches every enemy of the scene and keeps
// hitting the ones in view, body and head hits in turn, under the in-play panel.
#include <vector>

#include "src/app/game_panel.h"
#include "src/level/character_enemy.h"

namespace game {

class HudSample : public engine::Behaviour {
    RAILSHOT_COMPONENT(HudSample, engine::Behaviour)
  public:
    float f_Interval = 0.15f;  // seconds between hits
    int i_Damage = 120;

    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void OpenPanel();
    engine::Ref<GamePanel> panel_;
    std::vector<engine::Ref<CharacterEnemy>> watched_;
    float wait_ = 0.3f;
    int hits_ = 0;
};

}  // namespace game
