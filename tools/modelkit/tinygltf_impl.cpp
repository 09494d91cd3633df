// tinygltf's implementation, alone in its object so that a program that already links one
// (the engine's importer) does not pull in a second.
#define TINYGLTF_IMPLEMENTATION
#include "tools/modelkit/tinygltf.h"
