/*
 * Parses binary glTF bytes from memory into the caller's tinygltf model and reports failure as
 * text.
 */
#include "tools/modelkit/glb_reader.h"

#include "tools/modelkit/tinygltf.h"

namespace modelkit {

std::string ReadGlb(const std::vector<uint8_t>& bytes, tinygltf::Model& out) {
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    // A failure without a message still needs some text, since empty means success.
    if (!loader.LoadBinaryFromMemory(&out, &err, &warn, bytes.data(),
                                     static_cast<unsigned int>(bytes.size())))
        return err.empty() ? "not a glTF binary" : err;
    return {};
}

}  // namespace modelkit
