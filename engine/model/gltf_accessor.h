#pragma once
// Internal to engine/model: reading glTF accessors as floats or integers. Only for
// documents that passed CheckDocument, which proves every accessor lies inside its buffer.
#include <cstdint>
#include <vector>

namespace tinygltf {
class Model;
struct Accessor;
}  // namespace tinygltf

namespace engine::gltf {

// Values per element of an accessor type (SCALAR 1 ... MAT4 16); 0 for an unknown type.
int ComponentsOf(int type);
// Bytes of one component; 0 for an unknown component type.
int ComponentBytes(int componentType);

// All elements, `components` floats each; normalised integers are mapped as glTF says
// (unsigned to 0..1, signed to -1..1), other integers converted as they are.
std::vector<float> ReadFloats(const tinygltf::Model& doc, int accessor);
// All elements as unsigned integers (indices, joints).
std::vector<uint32_t> ReadUInts(const tinygltf::Model& doc, int accessor);

}  // namespace engine::gltf
