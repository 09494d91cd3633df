#pragma once
// The empty scene passed between two scenes: on its first frame it lets go of every
// resource nothing uses any more.
#include "engine/core/component.h"

namespace game {

class LoadingBlankScene : public engine::Behaviour {
    RAILSHOT_COMPONENT(LoadingBlankScene, engine::Behaviour)
  public:
    void Start() override;
};

}  // namespace game
