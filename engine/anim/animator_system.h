#pragma once
// Steps every enabled animator once a frame, after the per-frame hooks (order 300).
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class Animator;

class AnimatorSystem : public EngineSystem {
  public:
    explicit AnimatorSystem(Engine&) {}

    // The running engine's system, or none.
    static AnimatorSystem* Current();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const;

    void OnAfterUpdate() override;

  private:
    std::vector<Ref<Animator>> animators_;
    bool holes_ = false;
};

}  // namespace engine
