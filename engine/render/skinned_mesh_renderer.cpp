/*
 * Draws a mesh bent by bones, or a plain rigid one when the mesh has no skin. Collect gets one
 * world matrix per bone, multiplies each by its bind pose into the palette and takes the culling
 * box from the same matrices. The palette carries vertices straight to world space, so the skinned
 * item's model matrix is the identity. bounds() follows the same path with a local matrix list,
 * leaving the palette of the current frame alone. The bone boxes and the logged warnings are
 * mutable caches, which the const methods refill when the mesh or bone count changes.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(SkinnedMeshRenderer);

namespace {
// Each value is its own bit because warned_ holds them OR-ed together; a further kind would take
// 8.
enum Warning : unsigned {
    kMissingBone = 1,
    kIndexPastList = 2,
    kFewBindposes = 4,
};
}  // namespace

void SkinnedMeshRenderer::WarnOnce(const Mesh& m) const {
    // A new mesh or bone count forgets what was logged. A bone lost later under the same pair is
    // still reported, as long as no missing bone was logged before it.
    if (warnedSerial_ != m.serial() || warnedBones_ != bones.size()) {
        warnedSerial_ = m.serial();
        warnedBones_ = bones.size();
        warned_ = 0;
    }
    auto once = [&](unsigned bit, auto&&... args) {
        if (warned_ & bit) return;
        warned_ |= bit;
        Log::Warning(args...);
    };
    const std::string& who = gameObject()->name();
    for (size_t i = 0; i < bones.size(); ++i)
        if (!bones[i]) {
            once(kMissingBone,
                 "skinned mesh \"{}\" on \"{}\": bone {} is missing; its vertices stay at rest",
                 m.name(), who, i);
            break;
        }
    if (m.maxBoneIndex() >= static_cast<int>(bones.size()))
        once(kIndexPastList,
             "skinned mesh \"{}\" on \"{}\": bone index {} past the {} bones; the last one is used",
             m.name(), who, m.maxBoneIndex(), bones.size());
    if (m.bindposes().size() < bones.size())
        once(kFewBindposes,
             "skinned mesh \"{}\" on \"{}\": {} bind poses for {} bones; the rest are identity",
             m.name(), who, m.bindposes().size(), bones.size());
}

void SkinnedMeshRenderer::BoneMatrices(const Mesh& m, std::vector<Matrix4>& out) const {
    // At least one matrix even without bones: BoneBoxes clamps indices to boneCount - 1, which
    // would wrap around for a count of 0.
    const size_t n = std::max<size_t>(bones.size(), 1);
    out.resize(n);
    const Matrix4& self = transform()->localToWorldMatrix();
    const auto& bind = m.bindposes();
    for (size_t i = 0; i < n; ++i) {
        const Transform* b = i < bones.size() ? bones[i].Get() : nullptr;
        // For a missing bone, Collect's later multiplication by bind[i] cancels the inverse and
        // leaves self, so its vertices follow the renderer unbent.
        if (b)
            out[i] = b->localToWorldMatrix();
        else
            out[i] = i < bind.size() ? self * glm::inverse(bind[i]) : self;
    }
}

const std::vector<SkinnedMeshRenderer::BoneBox>& SkinnedMeshRenderer::BoneBoxes(
    const Mesh& m, size_t boneCount) const {
    // Bone poses are not part of the key: the boxes are in each bone's rest space, so animation
    // alone never makes them stale.
    if (boxesSerial_ == m.serial() && boxesVersion_ == m.version() && boxesBones_ == boneCount)
        return boxes_;
    boxesSerial_ = m.serial();
    boxesVersion_ = m.version();
    boxesBones_ = boneCount;
    boxes_.assign(boneCount, BoneBox{});
    const auto& v = m.vertices();
    const auto& w = m.boneWeights();
    const auto& bind = m.bindposes();
    for (size_t i = 0; i < v.size() && i < w.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            // An unused slot still names some bone; counting it would stretch that bone's box to a
            // vertex it does not move.
            if (w[i].weights[k] <= 0.0f) continue;
            // Clamped to the last bone: index 7 with 5 bones goes to box 4.
            const size_t b = std::min<size_t>(w[i].bones[k], boneCount - 1);
            const Vector3 p = b < bind.size() ? Vector3(bind[b] * Vector4(v[i], 1.0f)) : v[i];
            BoneBox& bb = boxes_[b];
            // The first point replaces the default box instead of growing it, so the default never
            // becomes part of the result.
            if (!bb.used)
                bb.box = Bounds(p, Vector3(0.0f));
            else
                bb.box.Encapsulate(p);
            bb.used = true;
        }
    return boxes_;
}

Bounds SkinnedMeshRenderer::BoundsFrom(const Mesh& m, const std::vector<Matrix4>& boneWorld) const {
    const Transform* root = rootBone ? rootBone.Get() : transform();
    // A set box costs no per-bone work, but it moves only with the root and does not see the other
    // bones.
    if (localBounds.extents != Vector3(0.0f) && !updateWhenOffscreen)
        return localBounds.Transformed(root->localToWorldMatrix());
    // A vertex is a weighted mean of where its bones put it, so it lies inside the
    // union of its bones' boxes.
    const auto& boxes = BoneBoxes(m, boneWorld.size());
    Bounds out;
    bool any = false;
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b].used) continue;
        const Bounds wb = boxes[b].box.Transformed(boneWorld[b]);
        if (any)
            out.Encapsulate(wb);
        else
            out = wb;
        any = true;
    }
    return any ? out : Bounds(root->position(), Vector3(0.0f));
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Mesh* m = sharedMesh.get();
    if (!m) return Bounds(transform()->position(), Vector3(0.0f));
    if (!m->skinned()) return m->bounds().Transformed(transform()->localToWorldMatrix());
    std::vector<Matrix4> world;
    BoneMatrices(*m, world);
    return BoundsFrom(*m, world);
}

void SkinnedMeshRenderer::Collect(const RenderView&, std::vector<DrawItem>& out) {
    const Mesh* m = sharedMesh.get();
    if (!m || m->subMeshCount() == 0 || materials.empty()) return;
    DrawItem d = BaseItem();
    d.mesh = m;
    if (!m->skinned()) {
        // No skin: drawn as a rigid mesh on this object.
        d.model = transform()->localToWorldMatrix();
        d.bounds = m->bounds().Transformed(d.model);
        d.mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
    } else {
        WarnOnce(*m);
        BoneMatrices(*m, boneWorld_);
        const auto& bind = m->bindposes();
        palette_.resize(boneWorld_.size() * 3);
        for (size_t i = 0; i < boneWorld_.size(); ++i) {
            // A missing bone's matrix already undoes its bind pose.
            const Matrix4 p = i < bind.size() ? boneWorld_[i] * bind[i] : boneWorld_[i];
            // glm stores columns first, so row r gathers entry r of the four columns. The fourth
            // row of an affine matrix is 0 0 0 1 and is left out. Bone 2 fills entries 6 to 8.
            for (int r = 0; r < 3; ++r)
                palette_[i * 3 + r] = Vector4(p[0][r], p[1][r], p[2][r], p[3][r]);
        }
        d.model = Matrix4(1.0f);
        // The item points at this renderer's own vector, which the next Collect overwrites.
        d.palette = &palette_;
        d.bounds = BoundsFrom(*m, boneWorld_);
        // The identity model matrix says nothing about mirroring, so it is read from the root: a
        // scale of (-1, 1, 1) gives a determinant of -1.
        const Transform* root = rootBone ? rootBone.Get() : transform();
        d.mirrored = glm::determinant(glm::mat3(root->localToWorldMatrix())) < 0.0f;
    }
    PushSubMeshes(d, *m, out);
}

void SkinnedMeshRenderer::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("mesh", sharedMesh)("bones", bones)("rootBone", rootBone)("localBounds", localBounds)(
        "updateWhenOffscreen", updateWhenOffscreen);
}

}  // namespace engine
