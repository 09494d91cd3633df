#pragma once
// Small file helpers: JSON text files by folder and name, and PNG bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class ResourceManager {
  public:
    // Creates the folder (and its parents) when it does not exist.
    static void CreateFile(const std::string& path);
    // Writes `info` to path/name.json, replacing the file.
    static void CreateFile(const std::string& path, const std::string& name,
                           const std::string& info);
    // The text of path/name.json; none when it cannot be read.
    static std::optional<std::string> LoadFile(const std::string& path, const std::string& name);
    // The bytes of imagePath/name.png; none when it cannot be read.
    static std::optional<std::vector<uint8_t>> LoadImageByte(const std::string& imagePath,
                                                             const std::string& name);
    static void DeleteFile(const std::string& path, const std::string& name);
};

}  // namespace game
