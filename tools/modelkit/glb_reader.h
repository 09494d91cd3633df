// Reads a .glb back with tinygltf, for the kit's tests and tools that inspect their output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace modelkit {

// Empty on success, else tinygltf's error.
std::string ReadGlb(const std::vector<uint8_t>& bytes, tinygltf::Model& out);

}  // namespace modelkit
