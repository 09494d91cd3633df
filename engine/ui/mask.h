#pragma once
// Masks clip what is below them to their rectangle: drawing, and pointer casts (an
// element outside its mask cannot be hit). `Mask` also decides whether the mask's
// own graphic shows.
#include "engine/core/component.h"

namespace engine {

class RectMask2D : public Behaviour {
    RAILSHOT_COMPONENT(RectMask2D, Behaviour)
};

class Mask : public RectMask2D {
    RAILSHOT_COMPONENT(Mask, RectMask2D)
  public:
    bool showMaskGraphic = true;
    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
