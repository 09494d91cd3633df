#pragma once
// Draws a coloured outline of `width` pixels around the (skinned) mesh renderers of its
// object and its children, on top of what stands behind them. Switched on and off
// with the enabled flag (or a width or alpha of 0).
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Outline : public Behaviour {
    RAILSHOT_COMPONENT(Outline, Behaviour)
  public:
    float width = 4.0f;  // pixels
    Color color = Color::Red();
    // Draws nothing while 0 or less (content switches outlines this way too).
    bool visible() const { return isActiveAndEnabled() && width > 0.0f && color.a > 0.0f; }

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
