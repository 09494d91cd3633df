/*
 * Registers both mask components and passes Mask's one field to visitors.
 */
#include "engine/ui/mask.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(RectMask2D)
RAILSHOT_REGISTER_COMPONENT(Mask)

void Mask::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("showMaskGraphic", showMaskGraphic);
}

}  // namespace engine
