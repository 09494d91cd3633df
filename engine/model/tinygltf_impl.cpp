// The one definition of tinygltf for the engine. Images are decoded by the system's
// stb_image library (libstb), so only tinygltf itself is compiled here.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
