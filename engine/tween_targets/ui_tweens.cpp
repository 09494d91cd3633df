/*
 * Builds tweens over public fields of UI components. Each shortcut checks its component with
 * Usable, then gives To() a getter and a setter that capture the raw pointer. The component is
 * also passed as the target, which keeps those lambdas from running on a destroyed one.
 */
#include "engine/tween_targets/ui_tweens.h"

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"

namespace engine::tweens {
namespace {
bool Usable(const Object* target, const char* what) {
    if (target && !target->IsDestroyed()) return true;
    Log::Warning("tween: {} needs a live component; nothing starts", what);
    return false;
}
}  // namespace

Tween Fade(CanvasGroup* g, float alpha, float duration) {
    if (!Usable(g, "Fade")) return {};
    return To(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration);
}

Tween Fade(Graphic* g, float alpha, float duration) {
    if (!Usable(g, "Fade")) return {};
    // Touches the alpha channel alone, so other code can change the red, green and blue during a
    // fade.
    return To(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

Tween ColorTo(Graphic* g, const engine::Color& color, float duration) {
    if (!Usable(g, "ColorTo")) return {};
    // Writes all four channels, so with a Fade running on the same graphic the later update of a
    // frame decides the alpha.
    return To(
        g, [g] { return g->color; }, [g](const engine::Color& c) { g->color = c; }, color,
        duration);
}

Tween Spacing(HorizontalOrVerticalLayoutGroup* g, float spacing, float duration) {
    if (!Usable(g, "Spacing")) return {};
    return To(
        g, [g] { return g->spacing; }, [g](float s) { g->spacing = s; }, spacing, duration);
}

Tween Spacing(GridLayoutGroup* g, const Vector2& spacing, float duration) {
    if (!Usable(g, "Spacing")) return {};
    return To(
        g, [g] { return g->spacing; }, [g](const Vector2& s) { g->spacing = s; }, spacing,
        duration);
}

}  // namespace engine::tweens
