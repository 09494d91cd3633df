#pragma once
// Base of the level and character components. UpdateModule gathers a component's
// references from its object tree by naming conventions; content made by hand may
// leave them out, and the component then gathers them when it wakes.
#include "engine/core/component.h"

namespace game {

class LoadDataTool : public engine::Behaviour {
    RAILSHOT_COMPONENT(LoadDataTool, engine::Behaviour)
  public:
    virtual void UpdateModule() {}
};

}  // namespace game
