#pragma once
// A canvas group fades and gates a whole subtree: its alpha multiplies the alpha of
// every graphic below it, `interactable` false disables the selectables below it and
// `blocksRaycasts` false lets pointer input through everything below it. Nested
// groups multiply, unless a group ignores its parents.
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Behaviour {
    RAILSHOT_COMPONENT(CanvasGroup, Behaviour)
  public:
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined over the enabled groups at and above an object.
    static float EffectiveAlpha(const GameObject* g);
    static bool AllowsRaycasts(const GameObject* g);
    static bool AllowsInteraction(const GameObject* g);

    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
