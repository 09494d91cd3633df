#include "engine/model/model_skin.h"

#include <tiny_gltf.h>

#include "engine/core/format.h"
#include "engine/model/gltf_accessor.h"
#include "engine/render/renderer.h"

namespace engine::gltf {

bool ReadSkinChannels(const tinygltf::Model& doc, const tinygltf::Primitive& p, size_t base,
                      size_t count, SkinChannels& out, std::string& error) {
    const auto j = p.attributes.find("JOINTS_0");
    const auto w = p.attributes.find("WEIGHTS_0");
    const bool has = j != p.attributes.end() && w != p.attributes.end();
    if (!has && out.joints.empty()) return true;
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

void ApplySkinChannels(Mesh&, const SkinChannels&) {}

bool AttachSkinnedRenderer(const tinygltf::Model&, int, GameObject& node,
                           const std::shared_ptr<Mesh>& mesh,
                           const std::vector<std::shared_ptr<Material>>& materials,
                           const std::vector<GameObject*>&, std::string&) {
    node.AddComponent<MeshFilter>()->mesh = mesh;
    node.AddComponent<MeshRenderer>()->materials = materials;
    return true;
}

}  // namespace engine::gltf
