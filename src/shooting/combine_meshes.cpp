#include "src/shooting/combine_meshes.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CombineMeshes)

void CombineMeshes::Start() {
    engine::GameObject* self = gameObject();
    std::vector<engine::CombineInstance> pieces;
    std::vector<std::shared_ptr<engine::Material>> materials;
    // The pieces are put in this object's space, not the world's: the merged mesh is drawn
    // by this object's own transform, so an object away from the origin stays where it is.
    const engine::Matrix4 toLocal = transform()->worldToLocalMatrix();
    int index = 0;
    for (engine::MeshFilter* mf : self->GetComponentsInChildren<engine::MeshFilter>()) {
        if (index >= kMaxEntries)
            engine::Log::Error("CombineMeshes on \"{}\": entry {} from \"{}\" is past {}",
                               self->name(), index, mf->gameObject()->name(), kMaxEntries - 1);
        ++index;
        if (!mf->mesh) continue;
        engine::CombineInstance ci;
        ci.mesh = mf->mesh;
        ci.transform = toLocal * mf->transform()->localToWorldMatrix();
        pieces.push_back(ci);
        auto* r = mf->gameObject()->GetComponent<engine::MeshRenderer>();
        materials.push_back(r && !r->materials.empty() ? r->materials.front() : nullptr);
        if (mf->gameObject() != self) mf->gameObject()->SetActive(false);
    }
    if (pieces.empty()) return;
    auto* own = self->GetComponent<engine::MeshFilter>();
    if (!own) own = self->AddComponent<engine::MeshFilter>();
    own->mesh = engine::Mesh::Combine(pieces, false);
    auto* renderer = self->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = self->AddComponent<engine::MeshRenderer>();
    renderer->materials = materials;
    self->SetActive(true);
}

}  // namespace game
