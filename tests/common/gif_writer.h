#pragma once
// Builds small GIF files with giflib's encoder, for decoder tests and fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

struct GifColor {
    uint8_t r = 0, g = 0, b = 0;
};

struct GifWriterFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;    // colour indices, rows top to bottom
    std::vector<GifColor> palette;  // local colour map; empty: the global one
    int disposal = 0;               // 0..3
    int delayCs = 0;                // hundredths of a second
    int transparent = -1;           // index, -1: none
    bool interlace = false;
};

struct GifWriterImage {
    int width = 0, height = 0;
    std::vector<GifColor> palette;  // global colour map; may be empty
    int loopCount = -1;             // -1: no looping extension
    std::vector<GifWriterFrame> frames;
};

// The encoded file; throws std::runtime_error when giflib refuses the input.
std::string WriteGif(const GifWriterImage& image);

// A frame filled with one colour index.
GifWriterFrame SolidFrame(int left, int top, int width, int height, uint8_t index);

}  // namespace engine::test
