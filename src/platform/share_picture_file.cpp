/*
 * Checks a picture's size against its buffer, then has stb_image_write encode it as a PNG file.
 */
#include "src/platform/share_picture_file.h"

// Private to this file so another user of the writer cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace game {

bool WriteSharePicturePng(const SharePicture& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 16384 ||
        picture.height > 16384)
        return false;
    // The encoder reads this many bytes without knowing the buffer's length, so the sizes must
    // agree first. A 2 by 3 picture needs 24 bytes, in rows of 8.
    const size_t bytes =
        static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    if (picture.rgba.size() != bytes) return false;
    return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                          picture.width * 4) != 0;
}

}  // namespace game
