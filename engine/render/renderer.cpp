/*
 * Registers enabled renderers with the render system and turns meshes with materials into draw
 * items. MeshRenderer::Collect fills the common part of an item, and PushSubMeshes copies it for
 * each sub-mesh that can be drawn. ownsMaterial_ records whether the first material is a private
 * copy.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(Renderer);
RAILSHOT_REGISTER_COMPONENT(MeshFilter);
RAILSHOT_REGISTER_COMPONENT(MeshRenderer);

// Clears the ownership flag, so the next material() call clones the new material instead of
// handing out the shared one for changes.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    ownsMaterial_ = false;
}

// A shared first material is cloned, and a missing or null one becomes a new Material. Once owned,
// later calls return the same object.
std::shared_ptr<Material> Renderer::material() {
    if (materials.empty())
        materials.push_back(std::make_shared<Material>());
    else if (!ownsMaterial_ && materials.front())
        materials.front() = materials.front()->Clone();
    else if (!materials.front())
        materials.front() = std::make_shared<Material>();
    ownsMaterial_ = true;
    return materials.front();
}

void Renderer::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("materials", materials)("castShadows", castShadows)("receiveShadows", receiveShadows)(
        "sortingOrder", sortingOrder)("static", isStatic);
}

void Renderer::OnEnable() {
    if (auto* rs = RenderSystem::Current()) rs->AddRenderer(this);
}

void Renderer::OnDisable() {
    if (auto* rs = RenderSystem::Current()) rs->RemoveRenderer(this);
}

DrawItem Renderer::BaseItem() const {
    DrawItem d;
    d.layer = gameObject()->layer();
    d.sortingOrder = sortingOrder;
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.owner = this;
    return d;
}

// Needs at least one material, as size() - 1 would wrap around on an empty list. With three
// sub-meshes and two materials the indices are 0, 1, 1. A null material or an empty sub-mesh adds
// no item.
void Renderer::PushSubMeshes(DrawItem d, const Mesh& mesh, std::vector<DrawItem>& out) const {
    // Sub-meshes past the material list reuse the last material.
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
        const Material* mat = materials[std::min<size_t>(i, materials.size() - 1)].get();
        if (!mat || mesh.subMeshes()[i].count == 0) continue;
        d.subMesh = i;
        d.material = mat;
        out.push_back(d);
    }
}

void MeshFilter::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("mesh", mesh);
}

const Mesh* MeshRenderer::mesh() const {
    // Looked up again for as long as none is found, so a MeshFilter added later is picked up.
    if (!filter_) filter_.Reset(GetComponent<MeshFilter>());
    return filter_ ? filter_->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m) return Bounds(transform()->position(), Vector3(0.0f));
    return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Collect(const RenderView&, std::vector<DrawItem>& out) {
    const Mesh* m = mesh();
    if (!m || m->subMeshCount() == 0 || materials.empty()) return;
    DrawItem d = BaseItem();
    d.mesh = m;
    d.model = transform()->localToWorldMatrix();
    d.bounds = m->bounds().Transformed(d.model);
    // An odd number of flipped axes reverses the triangles' winding: scale (-1, 1, 1) has
    // determinant -1 and counts as mirrored, (-1, -1, 1) has 1 and does not.
    d.mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
    PushSubMeshes(d, *m, out);
}

}  // namespace engine
