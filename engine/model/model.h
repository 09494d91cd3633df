#pragma once
// A model: a glTF 2.0 file (".glb", or ".gltf" with its buffers and images beside it)
// under assets/, loaded by path through Resources::Load<Model>("Entities/Models/ch_humanoid")
// and cached. It holds a template object tree, one object per glTF node of the file's
// scene under a root named after the file, with the node names and poses kept:
//  - a node with a mesh gets MeshFilter + MeshRenderer (one sub-mesh and material per
//    triangle primitive), or SkinnedMeshRenderer when the node has a skin (bones = the
//    joint nodes' transforms, bind poses = the skin's inverse bind matrices);
//  - materials: base colour factor and texture, emission, vertex colours (COLOR_0);
//    alpha mode BLEND is transparent, OPAQUE and MASK are opaque; doubleSided turns culling
//    off; KHR_materials_unlit is unlit;
//  - animations become clips (clips()), whose curves name nodes by their path from the
//    root, for an Animator on the root (controllers name them "<model path>#<clip>").
//    A clip loops unless the animation's extras say {"loop": false}; extras may also hold
//    "events": [{"time": 0.1, "function": "OnStep", "parameter": "L"}].
// Axes: glTF is right-handed with the asset's front toward +Z and its left toward +X; the
// engine is left-handed (X right). The import mirrors X: positions, normals, translations
// and matrices have x negated, rotations (x, y, z, w) become (x, -y, -z, w), triangles
// are wound the other way. The front stays +Z (our forward), up stays +Y.
// Colours in glTF are linear and become our gamma-space colours; v of UVs is flipped.
//
// A bad file (malformed, truncated, over 64 MiB, an index out of range, a node cycle, a
// missing or outside buffer, wrong accessor types, non-finite numbers, too many vertices)
// is an error naming the file and the problem, and no part of it is used.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Model {
  public:
    // The template tree: detached, never active, never in a scene.
    GameObject* root() const { return root_.get(); }
    const std::string& path() const { return path_; }
    const std::vector<std::shared_ptr<Mesh>>& meshes() const { return meshes_; }
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }
    // A clip by its animation's name; none when absent.
    std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;
    // How many glTF nodes the tree holds (the root object not counted).
    int nodeCount() const { return nodeCount_; }

    // A live copy under `parent` (none: a root of the active scene).
    GameObject* Instantiate(Transform* parent = nullptr) const;

    static std::shared_ptr<Model> Load(std::string_view path);
    // Reads a file; none after an error naming the file (also put in `error` when given).
    static std::shared_ptr<Model> LoadFile(const std::filesystem::path& file,
                                           const std::string& path, std::string* error = nullptr);

  private:
    friend class ModelBuilder;
    std::unique_ptr<GameObject> root_;
    std::string path_;
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::shared_ptr<Texture>> textures_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    int nodeCount_ = 0;
};

}  // namespace engine
