#pragma once
// On its first frame merges every mesh below the object (itself included) into one mesh
// on its own filter, one sub-mesh and material per source, and switches the sources off:
// many static props drawn as one.
#include "engine/core/component.h"

namespace game {

class CombineMeshes : public engine::Behaviour {
    RAILSHOT_COMPONENT(CombineMeshes, engine::Behaviour)
  public:
    static constexpr int kMaxEntries = 660;  // beyond this a device's index budget is at risk

    void Start() override;
};

}  // namespace game
