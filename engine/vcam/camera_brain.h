#pragma once
// The brain on the real camera: after the late per-frame hooks (order 600) it gives
// its object the pose of the live virtual camera and takes its field of view,
// blending over the content's blend time with its ease when a new one goes live
// (a cut the first time, or when the blend says so). The render camera reads the
// result: the brain's transform and `fieldOfView`, which it also copies into a float
// field "fieldOfView" of another component on its object, when one has it.
//
// Prefab fields: "defaultBlend" ({"style": 1, "time": 2}), "customBlends"
// ([{"from": "CM_Follow", "to": "*", "blend": {...}}]), "ignoreTimeScale" (false).
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/vcam/camera_blend.h"
#include "engine/vcam/virtual_camera.h"

namespace engine {

struct CameraPose {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;
};

class CameraBrain : public Behaviour {
    RAILSHOT_COMPONENT(CameraBrain, Behaviour)
  public:
    BlendDefinition defaultBlend;
    std::vector<CustomBlend> customBlends;
    bool ignoreTimeScale = false;

    // The output of the last update (vertical degrees).
    float fieldOfView() const { return output_.fieldOfView; }
    const CameraPose& output() const { return output_; }
    // The virtual camera being followed (or blended into), or none.
    VirtualCamera* liveCamera() const { return live_.Get(); }
    bool IsBlending() const { return blendDuration_ > 0.0f; }
    // 0..1 through the current blend (1 when none runs).
    float blendProgress() const;

    // The blend used from one camera to another.
    BlendDefinition BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;

    // One update of `seconds` (the camera system calls it).
    void Step(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

  private:
    static CameraPose PoseOf(const VirtualCamera& cam);
    void Write(const CameraPose& pose);

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;  // blending out of this one while it lives...
    CameraPose fromPose_;      // ...or out of this frozen pose
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    BlendStyle blendStyle_ = BlendStyle::Cut;
    CameraPose output_;
    bool hasOutput_ = false;
};

}  // namespace engine
