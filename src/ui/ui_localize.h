#pragma once
// Fills the "@" texts and images below its object from the string table of the chosen
// language when the object is created: the same filling the object pool gives panels,
// for UI that a scene holds itself.
#include "engine/core/component.h"

namespace game {

class UILocalize : public engine::Behaviour {
    RAILSHOT_COMPONENT(UILocalize, engine::Behaviour)
  public:
    void Awake() override;
};

}  // namespace game
