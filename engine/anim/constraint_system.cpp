/*
 * Keeps one reference per constraint and applies the live, enabled ones in the order they were
 * added. Remove empties an entry without erasing it; the list is compacted at the start of the
 * next pass, before the loop.
 */
#include "engine/anim/constraint_system.h"

#include <algorithm>

#include "engine/anim/two_bone_ik_constraint.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(ConstraintSystem, 310);

ConstraintSystem* ConstraintSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<ConstraintSystem>() : nullptr;
}

void ConstraintSystem::Add(TwoBoneIKConstraint* c) {
    for (auto& r : constraints_)
        if (r.Get() == c) return;
    constraints_.emplace_back(c);
}

void ConstraintSystem::Remove(TwoBoneIKConstraint* c) {
    for (auto& r : constraints_)
        if (r.Raw() == c) r.Reset();
}

void ConstraintSystem::OnAfterUpdate() {
    constraints_.erase(std::remove_if(constraints_.begin(), constraints_.end(),
                                      [](const Ref<TwoBoneIKConstraint>& r) { return !r.Get(); }),
                       constraints_.end());
    // Taken once, so a constraint added during Apply waits for the next pass.
    const size_t n = constraints_.size();
    for (size_t i = 0; i < n; ++i)
        if (TwoBoneIKConstraint* c = constraints_[i].Get(); c && c->isActiveAndEnabled())
            c->Apply();
}

}  // namespace engine
