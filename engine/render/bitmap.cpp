/*
 * Reads image files into RGBA bytes and writes them back as PNG through the stb libraries. Load
 * refuses a file by its size, then by its header, before it decodes any pixels. What it returns
 * has four bytes a pixel, the layout that PixelAt and SavePng rely on.
 */
#include "engine/render/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

namespace {
uint8_t ToByte(float v) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5, then 128, while 1.0 gives
    // 255.5 and is cut to 255.
    return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

Color32 ToColor32(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color32 Bitmap::PixelAt(int x, int yFromBottom) const {
    if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height) return {0, 0, 0, 0};
    // Flips the row: in a picture 3 wide and 4 high, (1, 0) lies in stored row 3, so its bytes
    // start at (3 * 3 + 1) * 4 = 40.
    const size_t i = (static_cast<size_t>(height - 1 - yFromBottom) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<Bitmap> Bitmap::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("cannot open the image {}", file.string());
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The 1 GiB cap also keeps the size within the int that stb takes.
    if (bytes.empty() || bytes.size() > (1u << 30)) {
        Log::Error("the image {} is empty or too large ({} bytes)", file.string(), bytes.size());
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    // Check the header before decoding, so a huge declared size is refused cheaply.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n)) {
        Log::Error("the image {} cannot be read: {}", file.string(), stbi_failure_reason());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        Log::Error("the image {} is {}x{}; at most {} pixels a side are accepted", file.string(), w,
                   h, kMaxSide);
        return std::nullopt;
    }
    // The final 4 asks for four channels whatever the file has; n still receives the file's own
    // count.
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Log::Error("the image {} cannot be decoded: {}", file.string(), stbi_failure_reason());
        return std::nullopt;
    }
    Bitmap img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

bool Bitmap::SavePng(const std::filesystem::path& file) const {
    if (empty() || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("cannot write {}: the image is empty", file.string());
        return false;
    }
    std::error_code ec;
    // A folder that cannot be made is not reported here; it shows up as a failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("cannot write the PNG {}", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
