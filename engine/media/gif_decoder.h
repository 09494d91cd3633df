#pragma once
// Animated GIF decoding into whole-canvas RGBA frames. Files come from the network, so the
// decoder trusts nothing: sizes and frame counts are capped before anything is allocated,
// and a malformed or truncated file is an error (logged with its name) that yields nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GifFrame {
    // The whole logical screen after this frame was drawn: width * height * 4 bytes, RGBA,
    // rows top to bottom. Never drawn areas are transparent black.
    std::vector<uint8_t> rgba;
    // As stored in the file (hundredths of a second * 10); 0 is common, see GifAnimation.
    int delayMs = 0;
};

struct GifImage {
    int width = 0;
    int height = 0;
    // From the looping extension: 0 = forever, n = repeat n times; -1 = no extension.
    int loopCount = -1;
    std::vector<GifFrame> frames;
};

struct GifLimits {
    int maxWidth = 1024;  // logical screen and every frame, pixels
    int maxHeight = 1024;
    int maxFrames = 300;
    size_t maxDecodedBytes = 128u << 20;  // all RGBA frames together
};

// `name` only labels the error messages (a file name or an address).
std::optional<GifImage> DecodeGif(const void* data, size_t size, std::string_view name,
                                  const GifLimits& limits = {});
std::optional<GifImage> DecodeGif(std::string_view bytes, std::string_view name,
                                  const GifLimits& limits = {});
std::optional<GifImage> LoadGifFile(const std::string& path, const GifLimits& limits = {});

}  // namespace engine
