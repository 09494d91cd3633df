// Builds a model from a compact JSON recipe (assets-src/models/*.json):
//   "nodes":  [{"name", "parent", "at": [x,y,z] (in the model, rest pose), "rotate": [deg],
//               "empty": true for attach points, "mirror": true for a _L node's _R twin}]
//   "skin":   {"mesh": "body"}  -- all parts become one mesh skinned to the non-empty nodes;
//             without it each node with parts holds its own rigid mesh
//   "parts":  [{"shape": box | bevel_box | cylinder | cone | sphere | capsule | torus |
//               extrude | lathe, its sizes, "at" / "rotate" / "scale" or "from" + "to"
//               (cylinder, cone, capsule), "colour": palette name, "shade", "material",
//               "node", "mirror": true}]
//   "blends": [{"parent", "child", "width", "reach", "mirror"}]  -- soft weights at joints
//   "clips":  [{"name", "loop", "times": [...], "keys": {node: {"rotate" | "move" | "scale":
//               one [x,y,z] per time}}}]  -- rotations in degrees on top of the rest pose,
//               moves added to it, scales multiplying it; unkeyed bones hold their rest pose.
//               "events": [{"time", "function", "parameter"?}] -- animation events of the clip
//   "recolour": {palette name: palette name}, "scale": factor  -- variants of one body
//   "base": another recipe's name, read by the tool; the variant's keys replace the base's,
//           except "add_parts", which are added to its parts, and "add_clips", which join
//           its clips (one of the same name replaces the base's; see DeriveRecipe)
// Euler angles turn about X, then Y, then Z (fixed axes).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/modelkit/model.h"

namespace modelkit {

struct RecipeResult {
    Model model;
    // One line per problem, naming the key; the recipe is still built around it.
    std::vector<std::string> errors;
};

RecipeResult BuildRecipe(const nlohmann::json& recipe);

// `base` with the keys of `variant` applied ("base" itself dropped, "add_parts" and
// "add_clips" appended).
nlohmann::json DeriveRecipe(const nlohmann::json& base, const nlohmann::json& variant);

// Scales a model's sizes (bones, vertices, moves) by `factor`.
void Scale(Model& model, float factor);

glm::quat EulerDegrees(glm::vec3 degrees);

}  // namespace modelkit
