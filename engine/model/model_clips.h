#pragma once
// Internal to engine/model: glTF animations as clips. Translation, rotation and scale
// channels become localPosition, localQuaternion and localScale curves on the node's path
// from the model root; STEP holds keys, LINEAR is linear (rotations get extra keys where
// two keys are far apart, so the quaternion blend follows the arc), CUBICSPLINE keeps its
// tangents as the curve's slopes. Morph target weights are not animated.
#include <memory>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"

namespace tinygltf {
class Model;
}

namespace engine::gltf {

// `nodes`: the built transform of each glTF node (none for nodes outside the scene).
std::vector<std::shared_ptr<AnimationClip>> BuildClips(const tinygltf::Model& doc,
                                                       const GameObject& root,
                                                       const std::vector<Transform*>& nodes);

}  // namespace engine::gltf
