// tinygltf as every part of the game includes it: with the defaults, images decoded by
// the system's stb library, so the kit and the engine's importer agree on its options.
#pragma once

#include <tiny_gltf.h>
