#pragma once
// Internal to engine/model: reads a glTF file (".gltf" with its buffers and images, or
// ".glb") into tinygltf's document form, within the caps below. Files the model names
// must sit in the model's own folder or below it: no "..", no absolute paths, no URLs.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tinygltf {
class Model;
}

namespace engine::gltf {

// Most bytes read for one model, the file and every buffer and image it names together.
constexpr uintmax_t kMaxModelBytes = 64u << 20;

// False with `error` saying what is wrong (the caller names the file).
bool ReadDocument(const std::filesystem::path& file, tinygltf::Model& out, std::string& error);

}  // namespace engine::gltf
