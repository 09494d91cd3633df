#pragma once
// Internal to engine/model: turns a checked glTF document into a Model.
#include <memory>
#include <string>

#include "engine/model/model.h"

namespace tinygltf {
class Model;
}

namespace engine {

class ModelBuilder {
  public:
    // `doc` passed gltf::CheckDocument. None with `error` when the content cannot be used
    // (say a vertex names a joint its skin does not have).
    static std::shared_ptr<Model> Build(const tinygltf::Model& doc, const std::string& name,
                                        const std::string& path, std::string& error);
};

}  // namespace engine
