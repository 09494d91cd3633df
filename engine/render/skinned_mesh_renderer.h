#pragma once
// Draws a skinned mesh bent by the transforms of its bones: each frame the bones'
// world matrices times the mesh's bind poses make a palette the GPU blends per
// vertex (four bones each). Bones are ordinary transforms of the object tree, so
// animation clips and ragdoll bodies move them alike. The bone list is indexed by
// the mesh's bone indices; a missing or destroyed bone holds its vertices at the
// renderer's own pose, and indices past the list use its last bone (both logged once).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
    RAILSHOT_COMPONENT(SkinnedMeshRenderer, Renderer)
  public:
    std::shared_ptr<Mesh> sharedMesh;
    // In the order of the mesh's bone indices and bind poses.
    std::vector<Ref<Transform>> bones;
    // What localBounds is relative to (this object when none).
    Ref<Transform> rootBone;
    // The box around the mesh in rootBone's space. Empty (zero size): the box is
    // made each frame from the bones' own boxes around the vertices they move.
    Bounds localBounds;
    // Makes the box from the bones every frame even when localBounds is set (for
    // poses far from what localBounds covers, such as a falling ragdoll).
    bool updateWhenOffscreen = false;

    Bounds bounds() const override;
    void Collect(const RenderView& view, std::vector<DrawItem>& out) override;

    // The palette drawn this frame: three rows (a 3x4 affine matrix) per bone, in
    // world space. For tests and the drawing code.
    const std::vector<Vector4>& palette() const { return palette_; }

    void Visit(FieldVisitor& v) override;

  private:
    struct BoneBox {
        Bounds box;  // in the bone's space at rest
        bool used = false;
    };
    // World matrix each bone moves its vertices by (the renderer's own pose, taken
    // back to rest, for a missing bone); as many as the palette has bones.
    void BoneMatrices(const Mesh& m, std::vector<Matrix4>& out) const;
    const std::vector<BoneBox>& BoneBoxes(const Mesh& m, size_t boneCount) const;
    Bounds BoundsFrom(const Mesh& m, const std::vector<Matrix4>& boneWorld) const;
    void WarnOnce(const Mesh& m) const;

    std::vector<Vector4> palette_;
    std::vector<Matrix4> boneWorld_;
    mutable std::vector<BoneBox> boxes_;
    mutable uint64_t boxesSerial_ = 0, boxesVersion_ = 0;
    mutable size_t boxesBones_ = 0;
    // Problems already logged, per mesh and bone count (a swap may bring new ones).
    mutable uint64_t warnedSerial_ = 0;
    mutable size_t warnedBones_ = 0;
    mutable unsigned warned_ = 0;
};

}  // namespace engine
