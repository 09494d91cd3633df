#pragma once
// Turns a parsed map into its files: the map prefab (after the authoring step), the
// looks' materials and preview scenes. Everything is derived from the source and its
// seed, so the same source gives the same bytes.
#include <map>
#include <string>
#include <vector>

#include "tools/mapgen/map_source.h"

namespace mapgen {

// Resource path without extension (under assets/) -> file text.
using Files = std::map<std::string, std::string>;

// Errors name the map and what its authoring step could not write back.
void WriteMap(const MapSource& map, Files& out, std::vector<std::string>& errors);

}  // namespace mapgen
