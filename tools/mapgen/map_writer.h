#pragma once
// Turns a parsed map into its files: the map prefab, the theme's materials and a
// preview scene. Everything is derived from the source and its seed, so the same
// source gives the same bytes.
#include <map>
#include <string>

#include "tools/mapgen/map_source.h"

namespace mapgen {

// Resource path without extension (under assets/) -> file text.
using Files = std::map<std::string, std::string>;

void WriteMap(const MapSource& map, Files& out);

}  // namespace mapgen
