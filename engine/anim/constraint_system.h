#pragma once
// Applies the enabled arm constraints once a frame, right after the animators
// (order 310), so they work on this frame's animated pose.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class TwoBoneIKConstraint;

class ConstraintSystem : public EngineSystem {
  public:
    explicit ConstraintSystem(Engine&) {}
    static ConstraintSystem* Current();

    void Add(TwoBoneIKConstraint* c);
    void Remove(TwoBoneIKConstraint* c);

    void OnAfterUpdate() override;

  private:
    std::vector<Ref<TwoBoneIKConstraint>> constraints_;
};

}  // namespace engine
