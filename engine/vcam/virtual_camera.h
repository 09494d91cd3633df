#pragma once
// A virtual camera: a pose (its object's) and a lens the real camera's brain takes
// while it is the live one. The live camera is the enabled one with the highest
// priority; among equals the most recently enabled. Switching a virtual camera on
// and off is switching its object.
//
// Prefab fields: "priority" (10), "fieldOfView" (vertical degrees, 60).
#include <cstdint>

#include "engine/core/game_object.h"

namespace engine {

class VirtualCamera : public Behaviour {
    RAILSHOT_COMPONENT(VirtualCamera, Behaviour)
  public:
    int priority = 10;
    float fieldOfView = 60.0f;

    // When it was last enabled, in the order of enabling (0: never).
    uint64_t activation() const { return activation_; }

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

  private:
    uint64_t activation_ = 0;
};

}  // namespace engine
