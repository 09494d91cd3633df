#pragma once
// Moves one skinned mesh onto another skeleton: `dest` takes `src`'s mesh and materials
// and binds them to the bones of its own tree that carry the same names.
#include "engine/render/skinned_mesh_renderer.h"

namespace game {

class ChangeSkin : public engine::Behaviour {
    RAILSHOT_COMPONENT(ChangeSkin, engine::Behaviour)
  public:
    engine::Ref<engine::SkinnedMeshRenderer> src;
    engine::Ref<engine::SkinnedMeshRenderer> dest;

    // Bones are looked up below the parent of `dst` (inactive ones too); a name met
    // twice takes the later one; a bone with no match is left empty.
    static void ReplaceSkinnedMeshNonOptimized(engine::SkinnedMeshRenderer* src,
                                               engine::SkinnedMeshRenderer* dst);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
};

}  // namespace game
