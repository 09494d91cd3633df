#pragma once
// A small figure written with tinygltf's own writer, for the importer tests:
//   "body" (mesh "hull": two triangle primitives, one opaque with vertex colours, one
//          blended and glowing; at glTF (1, 2, 3), turned 90 degrees about +Y)
//     "head_point" (empty, 1 up)
//   "arm" (skinned mesh "sleeve", joints arm and hand_R)
//     "hand_R" (at glTF (-0.5, 0, 0): the figure's right)
// Animations: "walk" (arm turns 90 degrees about glTF +Z, LINEAR over 1 s; hand_R steps
// up, STEP) and "die" (extras: loop false, one event "OnDown" at 0.25 s, CUBICSPLINE
// translation of body).
#include <tiny_gltf.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace modeltest {

// A fresh folder under the system's temporary one (removed by its owner).
class TempAssets {
  public:
    TempAssets();
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

tinygltf::Model Figure();
// Writes `doc` as .glb (binary) or .gltf (text, buffers embedded as data URIs).
void Write(const tinygltf::Model& doc, const std::filesystem::path& file);
// The figure as glTF JSON text, for tests that break it on purpose.
nlohmann::json FigureJson();

}  // namespace modeltest
