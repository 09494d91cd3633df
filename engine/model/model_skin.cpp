/*
 * Carries glTF skinning data from the document to a drawable object in three stages.
 * ReadSkinChannels gathers joints and weights primitive by primitive into one SkinChannels,
 * ApplySkinChannels copies the gathered lists to the mesh, and AttachSkinnedRenderer binds that
 * mesh to the joint nodes. The order matters: the attach step chooses between a rigid and a
 * skinned renderer by what the mesh already holds.
 */
#include "engine/model/model_skin.h"

#include <tiny_gltf.h>

#include <algorithm>

#include "engine/core/format.h"
#include "engine/model/gltf_accessor.h"
#include "engine/model/gltf_axes.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine::gltf {

bool ReadSkinChannels(const tinygltf::Model& doc, const tinygltf::Primitive& p, size_t base,
                      size_t count, SkinChannels& out, std::string& error) {
    const auto j = p.attributes.find("JOINTS_0");
    const auto w = p.attributes.find("WEIGHTS_0");
    const bool has = j != p.attributes.end() && w != p.attributes.end();
    // The lists stay empty until a primitive brings both attributes, which lets a mesh with no
    // skin at all go without bone weights.
    if (!has && out.joints.empty()) return true;
    // Earlier primitives without a skin left no entries, so the gap is filled with zeros here: if
    // the first skinned primitive has base 100, vertices 0 to 99 get zero weights and its own
    // start at index 100.
    out.joints.resize(base, {0, 0, 0, 0});
    out.weights.resize(base, Vector4(0.0f));
    if (!has) {
        out.joints.resize(base + count, {0, 0, 0, 0});
        out.weights.resize(base + count, Vector4(0.0f));
        return true;
    }
    const auto joints = ReadUInts(doc, j->second);
    const auto weights = ReadFloats(doc, w->second);
    for (size_t v = 0; v < count; ++v) {
        std::array<uint32_t, 4> jv{};
        Vector4 wv;
        for (int c = 0; c < 4; ++c) {
            jv[c] = joints[v * 4 + c];
            wv[c] = weights[v * 4 + c];
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused too. Rounding up to 1.001 is tolerated.
            if (!(wv[c] >= 0.0f && wv[c] <= 1.0f + 1e-3f)) {
                error = Format("vertex {} has a skin weight of {}", v, wv[c]);
                return false;
            }
        }
        out.joints.push_back(jv);
        out.weights.push_back(wv);
    }
    return true;
}

void ApplySkinChannels(Mesh& mesh, const SkinChannels& skin) {
    if (skin.joints.empty()) return;
    std::vector<BoneWeight> weights(skin.joints.size());
    for (size_t v = 0; v < weights.size(); ++v)
        for (int c = 0; c < 4; ++c) {
            // Clamped because a plain cast would wrap 65536 to 0 and quietly name a real joint.
            weights[v].bones[c] =
                static_cast<uint16_t>(std::min<uint32_t>(skin.joints[v][c], 65535));
            weights[v].weights[c] = skin.weights[v][c];
        }
    mesh.SetBoneWeights(std::move(weights));
}

bool AttachSkinnedRenderer(const tinygltf::Model& doc, int skinIndex, GameObject& node,
                           const std::shared_ptr<Mesh>& mesh,
                           const std::vector<std::shared_ptr<Material>>& materials,
                           const std::vector<GameObject*>& objects, std::string& error) {
    const auto& skin = doc.skins[skinIndex];
    if (!mesh->skinned()) {
        // A skin on a mesh without joints and weights: nothing bends, drawn rigid.
        node.AddComponent<MeshFilter>()->mesh = mesh;
        node.AddComponent<MeshRenderer>()->materials = materials;
        return true;
    }
    if (mesh->maxBoneIndex() >= static_cast<int>(skin.joints.size())) {
        error = Format("mesh \"{}\" names joint {} of skin {}, which has {} joints", mesh->name(),
                       mesh->maxBoneIndex(), skinIndex, skin.joints.size());
        return false;
    }
    // One mesh serves every node that draws it; the bind poses come from its first skin.
    if (mesh->bindposes().empty()) {
        std::vector<Matrix4> bind(skin.joints.size(), Matrix4(1.0f));
        if (skin.inverseBindMatrices >= 0) {
            const auto f = ReadFloats(doc, skin.inverseBindMatrices);
            for (size_t j = 0; j < bind.size(); ++j) {
                Matrix4 m;
                for (int i = 0; i < 16; ++i)
                    m[i / 4][i % 4] = f[j * 16 + i];
                bind[j] = ToEngine(m);
            }
        }
        mesh->SetBindposes(std::move(bind));
    }
    auto* r = node.AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    r->materials = materials;
    // An unbuilt joint node still takes its slot as null, since vertices refer to bones by
    // position in this list.
    for (int j : skin.joints)
        r->bones.emplace_back(objects[j] ? objects[j]->transform() : nullptr);
    // The skeleton node is optional in glTF, so the first joint stands in for it.
    const int rootNode = skin.skeleton >= 0 ? skin.skeleton : skin.joints.front();
    if (objects[rootNode]) r->rootBone.Reset(objects[rootNode]->transform());
    return true;
}

}  // namespace engine::gltf
