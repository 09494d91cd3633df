#pragma once
// The maps' authoring step: the map is built from its JSON as the game builds it, every
// gathering component of the map (the game's LoadDataTool: the map, its stops, its enemy
// placements) runs UpdateModule, and the fields the step changed are written back into the
// JSON. What it cannot write back (objects added or moved, fields inside a nested prefab or
// model) is an error: the map source has to lay those out itself.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mapgen {

void RunAuthoringStep(nlohmann::ordered_json& map, const std::string& name,
                      std::vector<std::string>& errors);

}  // namespace mapgen
