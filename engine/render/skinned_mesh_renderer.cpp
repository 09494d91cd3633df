#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/transform.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(SkinnedMeshRenderer);

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform* root = rootBone ? rootBone.Get() : transform();
    if (localBounds.extents != Vector3(0.0f))
        return localBounds.Transformed(root->localToWorldMatrix());
    if (!sharedMesh) return Bounds(transform()->position(), Vector3(0.0f));
    return sharedMesh->bounds().Transformed(transform()->localToWorldMatrix());
}

void SkinnedMeshRenderer::Collect(const RenderView&, std::vector<DrawItem>& out) {
    const Mesh* m = sharedMesh.get();
    if (!m || m->subMeshCount() == 0 || materials.empty()) return;
    DrawItem d = BaseItem();
    d.mesh = m;
    d.model = transform()->localToWorldMatrix();
    d.bounds = bounds();
    d.mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
    for (int i = 0; i < m->subMeshCount(); ++i) {
        const Material* mat = materials[std::min<size_t>(i, materials.size() - 1)].get();
        if (!mat || m->subMeshes()[i].count == 0) continue;
        d.subMesh = i;
        d.material = mat;
        out.push_back(d);
    }
}

void SkinnedMeshRenderer::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("mesh", sharedMesh)("bones", bones)("rootBone", rootBone)("localBounds", localBounds)(
        "updateWhenOffscreen", updateWhenOffscreen);
}

}  // namespace engine
