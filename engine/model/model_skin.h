#pragma once
// Internal to engine/model: the skin part of the import (JOINTS_0 / WEIGHTS_0 onto the
// mesh, SkinnedMeshRenderer with the joint nodes as bones).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace tinygltf {
class Model;
struct Primitive;
}  // namespace tinygltf

namespace engine::gltf {

struct SkinChannels {
    std::vector<std::array<uint32_t, 4>> joints;  // per vertex; empty when none has a skin
    std::vector<Vector4> weights;
};

// Appends the primitive's joints and weights for vertices [base, base + count); a
// primitive without them gets zero weights. False with `error` for a weight that is not
// a number between 0 and 1.
bool ReadSkinChannels(const tinygltf::Model& doc, const tinygltf::Primitive& p, size_t base,
                      size_t count, SkinChannels& out, std::string& error);
void ApplySkinChannels(Mesh& mesh, const SkinChannels& skin);

// Puts a SkinnedMeshRenderer on `node` for skin `skin` (joints: `objects` by node index).
// False with `error` when a vertex names a joint the skin does not have.
bool AttachSkinnedRenderer(const tinygltf::Model& doc, int skin, GameObject& node,
                           const std::shared_ptr<Mesh>& mesh,
                           const std::vector<std::shared_ptr<Material>>& materials,
                           const std::vector<GameObject*>& objects, std::string& error);

}  // namespace engine::gltf
