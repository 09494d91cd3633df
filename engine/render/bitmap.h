#pragma once
// An RGBA8 picture in memory: screenshots and texture sources. Rows are stored top
// row first (as PNG files are); PixelAt takes y from the bottom, like screen points.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
};

// Channels rounded to bytes, clamped to 0..1 first.
Color32 ToColor32(const Color& c);

struct Bitmap {
    // Largest side accepted from a file, pixels.
    static constexpr int kMaxSide = 8192;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    // Screen-style coordinates: (0, 0) is the bottom-left pixel. Outside: transparent black.
    Color32 PixelAt(int x, int yFromBottom) const;

    // Decodes a PNG (or another format stb_image reads); none after an error naming the file.
    static std::optional<Bitmap> Load(const std::filesystem::path& file);
    // Writes a PNG; false (logged with the path) when it cannot.
    bool SavePng(const std::filesystem::path& file) const;
};

}  // namespace engine
