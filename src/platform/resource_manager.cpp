/*
 * Reads and writes small files named by folder and bare name, with the extension added here. The
 * two CreateFile overloads differ in kind: one makes a folder, the other writes a file and needs
 * that folder to exist already. Write failures are logged, while a failed read simply gives none.
 */
#include "src/platform/resource_manager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"

namespace game {

namespace {
std::filesystem::path JsonFile(const std::string& path, const std::string& name) {
    // The extension is appended to the name, not swapped in, so "a.b" becomes "a.b.json".
    return std::filesystem::path(path) / (name + ".json");
}
}  // namespace

void ResourceManager::CreateFile(const std::string& path) {
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(path, ec);
    if (ec) engine::Log::Error("cannot create folder {}: {}", path, ec.message());
}

void ResourceManager::CreateFile(const std::string& path, const std::string& name,
                                 const std::string& info) {
    const auto file = JsonFile(path, name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << info;
    // A failed open leaves the stream in a failed state and the write does not clear it, so this
    // one check covers the open as well.
    if (!out) engine::Log::Error("cannot write {}", file.string());
}

std::optional<std::string> ResourceManager::LoadFile(const std::string& path,
                                                     const std::string& name) {
    std::ifstream in(JsonFile(path, name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An existing empty file gives an empty string, not none.
    return text.str();
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadImageByte(const std::string& imagePath,
                                                                   const std::string& name) {
    std::ifstream in(std::filesystem::path(imagePath) / (name + ".png"), std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

void ResourceManager::DeleteFile(const std::string& path, const std::string& name) {
    std::error_code ec;
    // Removing a file that does not exist is no error, and other failures are dropped without a
    // log.
    std::filesystem::remove(JsonFile(path, name), ec);
}

}  // namespace game
