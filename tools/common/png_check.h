#pragma once
// The check mode of the picture tools: does the committed PNG hold exactly these pixels?
// Include after <stb_image.h>; the tool defines the stb implementation itself.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tools {

// `rgba` is size x size pixels, four bytes each.
inline bool PngHolds(const std::filesystem::path& file, int size,
                     const std::vector<uint8_t>& rgba) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    const bool same =
        data && w == size && h == size && std::memcmp(data, rgba.data(), rgba.size()) == 0;
    if (data) stbi_image_free(data);
    return same;
}

}  // namespace tools
