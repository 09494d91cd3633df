/*
 * Dresses one skinned renderer in the mesh and materials of another while it keeps its own
 * skeleton. The target's tree is first indexed by object name, then each source bone is translated
 * to the transform of that name. Start does this once for src and dest.
 */
#include "src/level/change_skin.h"

#include <functional>
#include <map>
#include <string>

namespace game {

RAILSHOT_REGISTER_COMPONENT(ChangeSkin)

void ChangeSkin::Start() {
    ReplaceSkinnedMeshNonOptimized(src.Get(), dest.Get());
}

void ChangeSkin::ReplaceSkinnedMeshNonOptimized(engine::SkinnedMeshRenderer* src,
                                                engine::SkinnedMeshRenderer* dst) {
    if (!src || !dst) return;
    engine::Transform* top = dst->transform()->parent();
    if (!top) top = dst->transform();
    std::map<std::string, engine::Transform*> byName;
    std::function<void(engine::Transform*)> index = [&](engine::Transform* t) {
        for (engine::Transform* child : t->Children()) {
            byName[child->gameObject()->name()] = child;
            index(child);
        }
    };
    index(top);
    auto match = [&](const engine::Ref<engine::Transform>& bone) -> engine::Transform* {
        if (!bone) return nullptr;
        auto it = byName.find(bone->gameObject()->name());
        return it == byName.end() ? nullptr : it->second;
    };
    dst->materials = src->materials;
    dst->sharedMesh = src->sharedMesh;
    // An unmatched bone still takes its slot, so place i here answers to place i in src->bones;
    // skipping it would shift the later bones and bind the mesh to the wrong ones.
    std::vector<engine::Ref<engine::Transform>> bones;
    bones.reserve(src->bones.size());
    for (const auto& bone : src->bones)
        bones.emplace_back(match(bone));
    dst->bones = std::move(bones);
    dst->rootBone.Reset(match(src->rootBone));
    dst->localBounds = src->localBounds;
}

void ChangeSkin::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("src", src)("dest", dest);
}

}  // namespace game
