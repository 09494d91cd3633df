#pragma once
// Orbit-follows a target: stands `Height` above and `Distance` away from the followed point
// at `Angle` degrees about the vertical, moving there smoothly, and looks at it. Placed on
// objects in the editor; without a target it does nothing.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace game {

class CameraMove : public engine::Behaviour {
    RAILSHOT_COMPONENT(CameraMove, engine::Behaviour)
  public:
    engine::Ref<engine::Camera> GameCamera;  // not read
    engine::Ref<engine::Transform> Target;
    engine::Vector3 TargetOffset{0.0f};                      // in the target's local space
    float Height = 8, MinHeight = 0, MaxHeight = 10;         // units
    float Distance = 12, MinDistance = 0, MaxDistance = 12;  // units
    float Angle = 0;                                         // degrees about the vertical
    int BoundaryLayer = 21;                                  // not read
    bool OpenSmooth = true;
    float SmoothFactor = 1;  // per second
    engine::Vector3 mLastTargetPos{0.0f};
    std::vector<engine::Ref<engine::Renderer>> mLis_Renderer;  // not read
    float _heigth = 0;

    // Places the camera at once.
    void Reach();
    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    engine::Vector3 FollowedPoint() const;
};

}  // namespace game
