#pragma once
// Advances particle systems after the per-frame hooks and records trail points
// after the late hooks (engine system at order 400).
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {

class ParticleSystem;
class TrailRenderer;

class ParticleSimulation final : public EngineSystem {
  public:
    explicit ParticleSimulation(Engine&) {}
    static ParticleSimulation* Current();

    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);
    int systemCount() const { return static_cast<int>(systems_.size()); }

    void OnAfterUpdate() override;
    void OnAfterLateUpdate() override;
    void OnShutdown() override;

  private:
    std::vector<ParticleSystem*> systems_;
    std::vector<Ref<ParticleSystem>> snapshot_;
    std::vector<TrailRenderer*> trails_;
};

}  // namespace engine
