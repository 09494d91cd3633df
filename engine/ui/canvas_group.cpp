/*
 * Combines the enabled groups on an object and its ancestors into one answer. ForGroups walks
 * upward and hands each group to a callback, which returns false to end the walk.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(CanvasGroup)

namespace {
template <class F>
void ForGroups(const GameObject* g, F&& f) {
    for (; g; g = g->parentObject()) {
        bool stop = false, done = false;
        g->ForEachComponent<CanvasGroup>([&](const CanvasGroup& cg) {
            if (done || !cg.enabled()) return;
            if (!f(cg)) done = true;
            // A group that ignores its parents still counts itself, and the walk goes on to other
            // groups on the same object; only the climb to the parent stops.
            stop = stop || cg.ignoreParentGroups;
        });
        if (stop || done) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* g) {
    float a = 1.0f;
    ForGroups(g, [&](const CanvasGroup& cg) {
        a *= cg.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* g) {
    bool ok = true;
    // The assignment is also the callback's answer, so the first group that says false ends the
    // walk.
    ForGroups(g, [&](const CanvasGroup& cg) { return ok = cg.blocksRaycasts; });
    return ok;
}

bool CanvasGroup::AllowsInteraction(const GameObject* g) {
    bool ok = true;
    ForGroups(g, [&](const CanvasGroup& cg) { return ok = cg.interactable; });
    return ok;
}

void CanvasGroup::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts)(
        "ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
