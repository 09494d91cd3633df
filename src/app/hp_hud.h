#pragma once
// An enemy's health bar: a small world-space canvas that floats at the character's HUD
// point and turns to the camera. It shows from the first hit and goes back to the pool
// when the character dies or is gone.
#include "src/level/character_enemy.h"
#include "src/ui/ugui_slider.h"

namespace game {

class HPHUD : public engine::Behaviour {
    RAILSHOT_COMPONENT(HPHUD, engine::Behaviour)
  public:
    static constexpr const char* kPanel = "UI/Prefabs/HPHUD";

    engine::Ref<engine::Transform> Tager;
    engine::Ref<UGUISlider> slider_hp;
    engine::Ref<CharacterController> character;

    // A bar for `e`, hidden until it is hit; none (logged) without the panel.
    static HPHUD* Attach(CharacterController* e, engine::Transform* at);
    // Every number and the bar of an enemy: its numbers come from its own seam only
    // (the hit effect's number is not used for characters, so a hit shows one number).
    static HPHUD* Watch(CharacterEnemy* e);

    void UpdateHp(int hp, int maxhp);
    void UpdateHp(int hp, const ED_Void& callback);
    void Release();

    void LateUpdate() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void Follow();
};

}  // namespace game
