/*
 * Builds and queries the model's node tree, mesh list and joint list. Nodes, meshes and joints
 * refer to each other by list position, so the indices returned here hold only while those lists
 * keep their order.
 */
#include "tools/modelkit/model.h"

#include <glm/gtc/matrix_transform.hpp>

namespace modelkit {

std::vector<Material> StandardMaterials() {
    return {
        {"matte", glm::vec3(0.0f), 0.0f, 0.9f},
        {"metal", glm::vec3(0.0f), 0.6f, 0.45f},
        {"glow", glm::vec3(1.0f), 0.0f, 1.0f},
    };
}

int Model::AddNode(std::string name, int parent, glm::vec3 translation) {
    Node n;
    n.name = std::move(name);
    n.parent = parent;
    n.translation = translation;
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size()) - 1;
}

int Model::AddMesh(std::string name, std::vector<MeshData> primitives) {
    meshes.push_back({std::move(name), std::move(primitives)});
    return static_cast<int>(meshes.size()) - 1;
}

int Model::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

int Model::JointOf(int node) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i] == node) return static_cast<int>(i);
    return -1;
}

glm::mat4 LocalTransform(const Node& node) {
    // Applied right to left: scale, then rotation, then translation, as glTF defines it.
    return glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation) *
           glm::scale(glm::mat4(1.0f), node.scale);
}

glm::mat4 Model::GlobalTransform(int node) const {
    glm::mat4 m(1.0f);
    // The guard stops the walk after as many steps as there are nodes, so a parent cycle cannot
    // loop forever.
    for (int guard = 0; node >= 0 && node < static_cast<int>(nodes.size()) &&
                        guard < static_cast<int>(nodes.size());
         ++guard) {
        // Each ancestor multiplies from the left, so the root's transform is applied last.
        m = LocalTransform(nodes[node]) * m;
        node = nodes[node].parent;
    }
    return m;
}

}  // namespace modelkit
