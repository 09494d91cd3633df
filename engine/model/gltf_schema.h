#pragma once
// Internal to engine/model: the JSON part of a glTF file checked for the kinds of value
// the glTF 2.0 schema gives each property we read (a name is text, an index a whole
// number of at least 0, a list a list, ...). tinygltf passes over such mistakes quietly;
// a file that makes them is refused.
#include <string>
#include <vector>

namespace engine::gltf {

// `json`: the text of a .gltf file or the JSON chunk of a .glb. False with `error`
// naming the JSON path ("meshes/0/primitives") and what was expected. Buffers and images
// may only name files beside the model or below it (no "..", absolute paths or URLs).
bool CheckSchema(const std::string& json, std::string& error);
// Extensions a file may require: the rest change what the data means, so such a file
// is refused rather than shown wrong.
bool SupportedRequirement(const std::string& name);
// The JSON chunk of a .glb; false with `error` when the container is broken.
bool GlbJson(const std::vector<unsigned char>& bytes, std::string& json, std::string& error);

}  // namespace engine::gltf
