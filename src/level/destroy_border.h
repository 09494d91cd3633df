#pragma once
// Debris that tidies itself away: each time its object is enabled it waits half a
// second, shrinks to nothing and is destroyed.
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class DestroyBorder : public engine::Behaviour {
    RAILSHOT_COMPONENT(DestroyBorder, engine::Behaviour)
  public:
    static constexpr float kWaitSeconds = 0.5f;
    static constexpr float kShrinkSeconds = 0.3f;

  protected:
    void OnEnable() override;

  private:
    engine::Routine ShrinkAway();
};

}  // namespace game
