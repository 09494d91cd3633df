#pragma once
#include <string>

#include "src/platform/share_picture.h"

namespace game {

// Writes the picture as a PNG file; false when it is empty, inconsistent or cannot be written.
bool WriteSharePicturePng(const SharePicture& picture, const std::string& path);

}  // namespace game
