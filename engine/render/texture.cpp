/*
 * Keeps a texture's pixels in memory, four bytes each, with a serial that tells textures apart and
 * a version that rises with each accepted pixel change. Pixels of a wrong size are replaced by a
 * white pixel on construction and refused in SetImage, which then leaves the old image and version
 * as they were.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/statics.h"

namespace engine {
namespace {

// Atomic, so textures made on several threads still get different serials.
std::atomic<uint64_t> nextSerial{1};

// A static inside a function exists from its first use, whatever order the files' globals are set
// up in.
std::shared_ptr<Texture>& WhiteSlot() {
    static std::shared_ptr<Texture> white;
    return white;
}

// Runs during static initialisation, only for its side effects. After a reset, the next White()
// call makes a new texture.
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<Texture>({".png", ".jpg"}, Texture::LoadFile);
    EngineStatics::OnReset([] { WhiteSlot().reset(); });
    return true;
}();

}  // namespace

Texture::Texture(std::string name, Bitmap image)
    : name_(std::move(name)), image_(std::move(image)), serial_(nextSerial++) {
    if (image_.empty() ||
        image_.rgba.size() != static_cast<size_t>(image_.width) * image_.height * 4) {
        Log::Error("texture \"{}\" has no valid pixels; using one white pixel", name_);
        image_ = Bitmap{1, 1, {255, 255, 255, 255}};
    }
    width_ = image_.width;
    height_ = image_.height;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file,
                                           const std::string& name) {
    auto img = Bitmap::Load(file);
    if (!img) return nullptr;
    return std::make_shared<Texture>(name, std::move(*img));
}

// Returns the slot itself, not a copy: a reference kept across a reset reads as null, while a
// copied pointer keeps its texture.
const std::shared_ptr<Texture>& Texture::White() {
    auto& w = WhiteSlot();
    if (!w) w = std::make_shared<Texture>("White", Bitmap{1, 1, {255, 255, 255, 255}});
    return w;
}

void Texture::SetImage(Bitmap image) {
    if (renderTarget()) {
        Log::Error("texture \"{}\" is drawn by a camera; its pixels cannot be set", name_);
        return;
    }
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("texture \"{}\": ignored pixels of a bad size", name_);
        return;
    }
    image_ = std::move(image);
    width_ = image_.width;
    height_ = image_.height;
    ++version_;
}

void Texture::WriteRegion(int x, int y, const Bitmap& block) {
    // A block is taken whole or not at all: 4 wide at x = 6 in an 8-wide image is refused, not
    // cropped.
    if (block.empty() || x < 0 || y < 0 || x + block.width > image_.width ||
        y + block.height > image_.height) {
        Log::Error("texture \"{}\": a {}x{} block at ({}, {}) does not fit", name_, block.width,
                   block.height, x, y);
        return;
    }
    // Copied row by row because the two widths differ. In an 8-wide image, (2, 3) starts at byte
    // (3 * 8 + 2) * 4 = 104.
    for (int row = 0; row < block.height; ++row)
        std::memcpy(&image_.rgba[(static_cast<size_t>(y + row) * image_.width + x) * 4],
                    &block.rgba[static_cast<size_t>(row) * block.width * 4],
                    static_cast<size_t>(block.width) * 4);
    ++version_;
}

}  // namespace engine
