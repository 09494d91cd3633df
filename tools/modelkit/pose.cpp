/*
 * Works out where a model's nodes and triangles are at one moment of a clip. PoseAt samples the
 * clip's channels over a copy of the rest nodes and chains the results into model-space matrices;
 * PosedTriangles then takes those matrices, indexed like model.nodes, and yields loose triangles
 * with their corner colours. FindClip supplies the clip index, and its -1 for an unknown name
 * makes PoseAt return the rest pose.
 */
#include "tools/modelkit/pose.h"

#include <algorithm>

namespace modelkit {

namespace {

// Times outside the keys hold the first or last value, so `times` must not be empty.
glm::vec4 Sample(const Channel& c, float time) {
    if (time <= c.times.front()) return c.values.front();
    if (time >= c.times.back()) return c.values.back();
    size_t k = 1;
    while (k < c.times.size() && c.times[k] < time)
        ++k;
    // The early returns leave times[k - 1] < time <= times[k], so the divisor is above zero: with
    // keys at 0, 1 and 3, time 2 stops at k = 2 and gives t = 0.5.
    const float t = (time - c.times[k - 1]) / (c.times[k] - c.times[k - 1]);
    const glm::vec4 a = c.values[k - 1], b = c.values[k];
    if (c.path != Path::kRotation) return a + (b - a) * t;
    // Channels store x, y, z, w, while the glm constructor takes w first.
    const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), t);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

int FindClip(const Model& model, const std::string& name) {
    for (size_t i = 0; i < model.clips.size(); ++i)
        if (model.clips[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<glm::mat4> PoseAt(const Model& model, int clip, float time) {
    std::vector<Node> nodes = model.nodes;
    if (clip >= 0 && clip < static_cast<int>(model.clips.size()))
        for (const Channel& c : model.clips[clip].channels) {
            const glm::vec4 v = Sample(c, time);
            Node& n = nodes[c.node];
            if (c.path == Path::kTranslation) n.translation = glm::vec3(v);
            if (c.path == Path::kRotation)
                n.rotation = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
            if (c.path == Path::kScale) n.scale = glm::vec3(v);
        }
    std::vector<glm::mat4> global(nodes.size());
    // One pass is enough only if a parent sits before its children in the node list.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const glm::mat4 local = LocalTransform(nodes[i]);
        global[i] = nodes[i].parent >= 0 ? global[nodes[i].parent] * local : local;
    }
    return global;
}

std::vector<PosedTriangle> PosedTriangles(const Model& model, const std::vector<glm::mat4>& pose) {
    // Each matrix undoes the joint's rest transform, then applies its posed one; in the rest pose
    // it is the identity.
    std::vector<glm::mat4> skin;
    for (int j : model.joints)
        skin.push_back(pose[j] * glm::inverse(model.GlobalTransform(j)));
    std::vector<PosedTriangle> out;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const Node& node = model.nodes[n];
        if (node.mesh < 0) continue;
        for (const MeshData& prim : model.meshes[node.mesh].primitives) {
            std::vector<glm::vec3> placed;
            for (const Vertex& v : prim.vertices) {
                if (!node.skinned) {
                    placed.emplace_back(pose[n] * glm::vec4(v.position, 1.0f));
                    continue;
                }
                // The sum starts from zero, so the weights must add up to 1 for the vertex to land
                // in the right place.
                glm::mat4 m(0.0f);
                for (int k = 0; k < kMaxWeights; ++k)
                    if (v.weights[k] > 0.0f) m += skin[v.joints[k]] * v.weights[k];
                placed.emplace_back(m * glm::vec4(v.position, 1.0f));
            }
            for (size_t i = 0; i + 2 < prim.indices.size(); i += 3) {
                PosedTriangle t;
                for (int k = 0; k < 3; ++k) {
                    t.corner[k] = placed[prim.indices[i + k]];
                    t.colour[k] = prim.vertices[prim.indices[i + k]].colour;
                }
                out.push_back(t);
            }
        }
    }
    return out;
}

}  // namespace modelkit
