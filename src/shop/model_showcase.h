#pragma once
// A 3D stage shown inside a screen: on creation it makes a stage far below the world
// (out of reach of the scene's cameras), a camera there that draws only the interface
// layer into a render texture, and shows that texture on the RawImage of its object.
// Models go under pivot(); the pivot may turn endlessly (5 s a turn).
#include <memory>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"

namespace game {

class ModelShowcase : public engine::Behaviour {
    RAILSHOT_COMPONENT(ModelShowcase, engine::Behaviour)
  public:
    static constexpr int kLayer = 5;  // the interface layer
    static constexpr float kTurnSeconds = 5.0f;

    int i_TextureSize = 512;      // pixels of the square texture
    float f_Distance = 2.2f;      // camera distance from the pivot, metres
    float f_Height = 0.0f;        // camera height above the pivot, metres
    float f_FieldOfView = 30.0f;  // degrees
    bool b_Turn = true;           // the pivot turns 360 degrees every kTurnSeconds

    // The stage is made on first use (a screen may fill the view before its creation
    // hook runs).
    engine::Transform* pivot();
    engine::Camera* camera() const { return camera_.Get(); }
    // Stops the turning and faces the pivot's front to the camera again.
    void StopTurning();
    // Puts a model on the stage (interface layer, local pose zero).
    void Place(engine::GameObject* model);

    void Awake() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void EnsureStage();
    engine::Ref<engine::GameObject> stage_;
    engine::Ref<engine::Transform> pivot_;
    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::RenderTexture> texture_;
};

}  // namespace game
