#pragma once
// Keeps the enabled virtual cameras and brains and updates every brain after the
// late per-frame hooks (order 600).
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class VirtualCamera;
class CameraBrain;

class VcamSystem : public EngineSystem {
  public:
    explicit VcamSystem(Engine&) {}
    static VcamSystem* Current();

    // Answers the activation number given to the camera.
    uint64_t AddCamera(VirtualCamera* cam);
    void RemoveCamera(VirtualCamera* cam);
    void AddBrain(CameraBrain* brain);
    void RemoveBrain(CameraBrain* brain);

    // The enabled camera of highest priority, the most recently enabled among equals.
    VirtualCamera* LiveCamera() const;
    std::vector<VirtualCamera*> cameras() const;

    void OnAfterLateUpdate() override;

  private:
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<Ref<CameraBrain>> stepping_;
    uint64_t nextActivation_ = 1;
};

}  // namespace engine
