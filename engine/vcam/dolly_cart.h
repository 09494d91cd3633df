#pragma once
// A cart on a dolly track: every frame (order 350, after the per-frame hooks) it
// moves its position by speed x game time and places its object on the path there.
// On an open path the position stops at the ends; on a looped one it wraps.
//
// Prefab fields: "path" (a DollyPath, or none: the cart stays where it is),
// "positionUnits" (0 path units, 1 distance (default), 2 normalised), "speed" (units
// per second, e.g. 4), "position", "turnAlongPath" (false: the rotation is left to
// the game; true: the cart faces along the path).
#include "engine/core/game_object.h"
#include "engine/vcam/dolly_path.h"

namespace engine {

class DollyCart : public Behaviour {
    RAILSHOT_COMPONENT(DollyCart, Behaviour)
  public:
    Ref<DollyPath> path;
    PathUnits positionUnits = PathUnits::Distance;
    float speed = 0.0f;
    float position = 0.0f;
    bool turnAlongPath = false;

    // Moves by `seconds` of travel and places the object (the cart system calls it).
    void Step(float seconds);
    // Places the object at the current position without moving.
    void Place();

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
