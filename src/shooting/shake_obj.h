#pragma once
// Shakes an object around where it stood on its first frame: `fps` random offsets a second
// within ±shakeRange, for shakeTime seconds, then back exactly to the start.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ShakeObj : public engine::Behaviour {
    RAILSHOT_COMPONENT(ShakeObj, engine::Behaviour)
  public:
    float shakeTime = 0.3f;                        // seconds left
    float fps = 50;                                // offsets per second
    engine::Vector3 shakeRange{0.1f, 0.1f, 0.1f};  // units each way
    float frameTime = 0.03f;
    bool isshakeCamera = false;
    engine::Vector3 v_StartPos{0.0f};

    void ShakeCamera(float timer, float rangex, float rangey, float rangez);
    // Stops where the object is now.
    void EndShakeCamera() { isshakeCamera = false; }

    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

// Bobs an object up and down by `radius` about its first-frame local position; the phase
// moves `perRadian` per frame, not per second.
class Floating : public engine::Behaviour {
    RAILSHOT_COMPONENT(Floating, engine::Behaviour)
  public:
    float radian = 0;
    float perRadian = 0.03f;
    float radius = 0.8f;  // units
    engine::Vector3 oldPos{0.0f};

    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
