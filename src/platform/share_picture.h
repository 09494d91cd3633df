#pragma once
// A picture handed to the share operations: RGBA bytes, rows from the top.
#include <cstdint>
#include <vector>

namespace game {

struct SharePicture {
    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace game
