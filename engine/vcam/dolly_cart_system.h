#pragma once
// Moves every enabled dolly cart once a frame, after the animators (order 350).
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class DollyCart;

class DollyCartSystem : public EngineSystem {
  public:
    explicit DollyCartSystem(Engine&) {}
    static DollyCartSystem* Current();

    void Add(DollyCart* cart);
    void Remove(DollyCart* cart);
    const std::vector<Ref<DollyCart>>& carts() const { return carts_; }

    void OnAfterUpdate() override;

  private:
    std::vector<Ref<DollyCart>> carts_;
};

}  // namespace engine
