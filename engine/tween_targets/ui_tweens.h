#pragma once
// Tween shortcuts for UI components: a canvas group's alpha, a graphic's colour or
// alpha, a layout group's spacing. Each has its component as target (it stops once the
// component is destroyed) and reads the start value when it starts. Alpha 0..1, spacing
// in UI units.
#include "engine/tween/tweens.h"

namespace engine {
class CanvasGroup;
class Graphic;
class HorizontalOrVerticalLayoutGroup;
class GridLayoutGroup;
}  // namespace engine

namespace engine::tweens {

Tween Fade(CanvasGroup* group, float alpha, float duration);
Tween Fade(Graphic* graphic, float alpha, float duration);
Tween ColorTo(Graphic* graphic, const engine::Color& color, float duration);
Tween Spacing(HorizontalOrVerticalLayoutGroup* group, float spacing, float duration);
Tween Spacing(GridLayoutGroup* group, const Vector2& spacing, float duration);

}  // namespace engine::tweens
