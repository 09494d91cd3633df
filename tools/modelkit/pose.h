// The model in motion: node transforms at a time of a clip, and its meshes placed (and
// skinned) in that pose. Used to preview models and to test clips without the engine.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "tools/modelkit/model.h"

namespace modelkit {

// Model-space transform of every node at `time` of clip `clip` (-1: the rest pose).
std::vector<glm::mat4> PoseAt(const Model& model, int clip, float time);

struct PosedTriangle {
    glm::vec3 corner[3];
    Colour colour[3];
};

// Every triangle of every mesh in `pose`, in model space.
std::vector<PosedTriangle> PosedTriangles(const Model& model, const std::vector<glm::mat4>& pose);

int FindClip(const Model& model, const std::string& name);

}  // namespace modelkit
