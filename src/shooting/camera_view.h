#pragma once
// Editor aid: outlines a camera's view rectangle at `upperDistance` as debug lines, and a
// narrowed rectangle (Scale, Top, Down, Left, Right) inside it. Drawn only while debug
// drawing is on; it changes nothing in the game.
#include <array>

#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace game {

class CameraView : public engine::Behaviour {
    RAILSHOT_COMPONENT(CameraView, engine::Behaviour)
  public:
    engine::Ref<engine::Camera> theCamera;
    float upperDistance = 10;  // units in front of the camera
    float Scale = 1, Top = 0, Down = 1, Left = 0, Right = 1;
    float CutOffRule = 0;  // not read
    engine::Ref<engine::Transform> tx;

    // Top-left, top-right, bottom-left, bottom-right of the view at `distance`.
    static std::array<engine::Vector3, 4> GetCorners(const engine::Camera* camera, float distance,
                                                     float scale, float top, float down);

    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
