#pragma once
// A 2D texture: RGBA8 pixels kept in memory and uploaded to the GPU when drawn
// (again after every change). Loaded by path through Resources::Load<Texture>
// ("Textures/crate" -> assets/Textures/crate.png).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"

namespace engine {

class RenderTexture;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
  public:
    Texture(std::string name, Bitmap image);
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG file; none after an error naming the file.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file,
                                             const std::string& name);
    // A 1x1 white texture shared by untextured materials (fresh per engine).
    static const std::shared_ptr<Texture>& White();

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const Bitmap& image() const { return image_; }
    // Replaces the pixels (same or new size); the GPU copy follows at the next draw.
    void SetImage(Bitmap image);
    // Changes a block of pixels in place; rows are top row first, like Bitmap.
    void WriteRegion(int x, int yFromTop, const Bitmap& block);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;

    // Unique per texture for the process; version bumps on every change.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_; }
    // A texture whose picture a camera draws on the GPU (its pixels here are a stand-in).
    virtual const RenderTexture* renderTarget() const { return nullptr; }

  protected:
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
        ++version_;
    }

  private:
    std::string name_;
    Bitmap image_;
    uint64_t serial_ = 0;
    uint64_t version_ = 1;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
