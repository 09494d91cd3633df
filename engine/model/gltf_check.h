#pragma once
// Internal to engine/model: proves a parsed glTF document safe to build from. Every
// index points at something that exists, every accessor lies inside its buffer with the
// types its use needs, the node graph is a forest, numbers are finite and sizes within caps.
#include <string>

namespace tinygltf {
class Model;
}

namespace engine::gltf {

// False with `error` naming the first problem found (the caller names the file).
bool CheckDocument(const tinygltf::Model& doc, std::string& error);

}  // namespace engine::gltf
