// A model as the kit assembles it before writing: a node tree (bones and named empties
// included), meshes with one primitive per material, an optional skin and keyframed clips.
// Units are metres; axes are glTF's: +Y up, the model's front facing +Z, its left at +X.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "tools/modelkit/mesh.h"

namespace modelkit {

struct Node {
    std::string name;
    int parent = -1;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;
    bool skinned = false;  // the mesh follows the model's skin
};

struct Material {
    std::string name;
    glm::vec3 emissive{0.0f};
    float metallic = 0.0f;
    float roughness = 0.9f;
};

// The shared materials; meshes carry their colours as vertex colours.
enum MaterialId { kMatte = 0, kMetal = 1, kGlow = 2 };
std::vector<Material> StandardMaterials();

struct Mesh {
    std::string name;
    std::vector<MeshData> primitives;
};

enum class Path { kTranslation, kRotation, kScale };

// Linear keys of one node's translation, rotation (x, y, z, w) or scale.
struct Channel {
    int node = -1;
    Path path = Path::kRotation;
    std::vector<float> times;
    std::vector<glm::vec4> values;
};

// An animation event: at `time` the holder's components receive `function`, with a
// text parameter when one is given.
struct ClipEvent {
    float time = 0.0f;
    std::string function;
    std::string parameter;
};

struct Clip {
    std::string name;
    bool loop = false;
    std::vector<Channel> channels;
    std::vector<ClipEvent> events;
};

class Model {
  public:
    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials = StandardMaterials();
    std::vector<int> joints;  // the skin's bones, by node index; vertex joints index this list
    std::vector<Clip> clips;

    int AddNode(std::string name, int parent, glm::vec3 translation = glm::vec3(0.0f));
    int AddMesh(std::string name, std::vector<MeshData> primitives);
    int FindNode(const std::string& name) const;
    // Index of `node` in `joints`, or -1.
    int JointOf(int node) const;
    // The node's transform relative to the model, in its rest pose.
    glm::mat4 GlobalTransform(int node) const;
};

glm::mat4 LocalTransform(const Node& node);

}  // namespace modelkit
