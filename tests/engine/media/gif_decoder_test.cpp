/*
 * Builds small GIF files in memory with the test writer, decodes them and looks at single pixels
 * of the composited frames. Pictures are described by palette index, and the colour constants give
 * the RGBA each index should come out as. The later tests turn to input that must fail: cut or
 * oversized files, exceeded limits and a missing path, each of which has to log an error naming
 * the file.
 */
#include "engine/media/gif_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "tests/common/gif_writer.h"

namespace engine {
namespace {

using test::GifColor;
using test::GifWriterImage;
using test::SolidFrame;
using test::WriteGif;
using Rgba = std::array<int, 4>;

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
// Indices 1, 2 and 3 are red, green and blue, in step with the constants above. Index 0 is opaque
// black when drawn, so a kClear pixel means nothing was drawn there.
const std::vector<GifColor> kPalette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Frames are stored row by row with 4 bytes per pixel: in a 4-wide image (1, 2) starts at byte (2
// * 4 + 1) * 4 = 36. A bad frame number throws, but x and y are not checked.
Rgba At(const GifImage& image, size_t frame, int x, int y) {
    const uint8_t* p = image.frames.at(frame).rgba.data() + (y * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class GifDecoderTest : public ::testing::Test {
  protected:
    // Several tests provoke errors on purpose; this keeps them off the console, while LogCapture
    // still sees them.
    void SetUp() override { Log::SetConsoleLevel(LogLevel::Error, false); }
};

TEST_F(GifDecoderTest, CompositesFramesWithTransparencyDelaysAndLoop) {
    GifWriterImage gif{4, 4, kPalette, 0, {}};
    gif.frames.push_back(SolidFrame(0, 0, 4, 4, 1));
    // GIF delays are in hundredths of a second, so 10 is expected back as 100 ms.
    gif.frames[0].delayCs = 10;
    auto top = SolidFrame(1, 1, 2, 2, 2);
    // Listed row by row, this puts green at (1,1) and (2,2) of the screen and leaves (2,1) and
    // (1,2) see-through.
    top.pixels = {2, 0, 0, 2};  // index 0 is transparent here
    top.transparent = 0;
    top.delayCs = 25;
    gif.frames.push_back(top);

    auto image = DecodeGif(WriteGif(gif), "two.gif");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(image->loopCount, 0);
    ASSERT_EQ(image->frames.size(), 2u);
    EXPECT_EQ(image->frames[0].delayMs, 100);
    EXPECT_EQ(image->frames[1].delayMs, 250);
    // Every decoded frame has the full screen size, 64 bytes here, although this one covers only
    // 2x2 pixels in the file.
    EXPECT_EQ(image->frames[1].rgba.size(), 4u * 4 * 4);
    EXPECT_EQ(At(*image, 0, 1, 1), kRed);
    EXPECT_EQ(At(*image, 1, 1, 1), kGreen);
    EXPECT_EQ(At(*image, 1, 2, 1), kRed);  // transparent pixel shows the frame below
    EXPECT_EQ(At(*image, 1, 1, 2), kRed);
    EXPECT_EQ(At(*image, 1, 2, 2), kGreen);
    EXPECT_EQ(At(*image, 1, 0, 0), kRed);
}

TEST_F(GifDecoderTest, DisposalDecidesWhatTheNextFrameDrawsOn) {
    struct Case {
        int disposal;
        Rgba underNext;
    };
    // Disposal 0 and 1 leave the red patch in place, 2 clears its area to transparent, and 3
    // brings back the blue that was there before it.
    const Case cases[] = {{0, kRed}, {1, kRed}, {2, kClear}, {3, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposal);
        GifWriterImage gif{4, 4, kPalette, -1, {}};
        gif.frames.push_back(SolidFrame(0, 0, 4, 4, 3));
        gif.frames.push_back(SolidFrame(0, 0, 2, 2, 1));
        gif.frames[1].disposal = c.disposal;
        // The third frame touches one far corner only, so (0,0) shows what disposal left behind
        // and not something newly drawn.
        gif.frames.push_back(SolidFrame(3, 3, 1, 1, 2));
        auto image = DecodeGif(WriteGif(gif), "disposal.gif");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->loopCount, -1);
        EXPECT_EQ(At(*image, 1, 0, 0), kRed);  // disposal acts only after the frame shows
        EXPECT_EQ(At(*image, 2, 0, 0), c.underNext);
        EXPECT_EQ(At(*image, 2, 2, 2), kBlue);  // outside the disposed frame
        EXPECT_EQ(At(*image, 2, 3, 3), kGreen);
    }
}

TEST_F(GifDecoderTest, LocalColourMapsOverrideTheGlobalOneOnlyForTheirFrame) {
    GifWriterImage gif{2, 1, kPalette, -1, {}};
    gif.frames.push_back(SolidFrame(0, 0, 1, 1, 1));
    // Both frames draw index 1: it is blue in this local map and red in the global one. The second
    // frame has no map of its own and must fall back to the global one.
    gif.frames[0].palette = {{0, 0, 0}, {0, 0, 255}};
    gif.frames.push_back(SolidFrame(1, 0, 1, 1, 1));
    auto image = DecodeGif(WriteGif(gif), "maps.gif");
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 1, 0, 0), kBlue);
    EXPECT_EQ(At(*image, 1, 1, 0), kRed);
}

TEST_F(GifDecoderTest, InterlacedRowsLandInPlace) {
    // Interlaced rows are stored in four passes, for 11 rows: 0 and 8, then 4, then 2, 6 and 10,
    // then the odd ones. A height that is not a multiple of 8 makes the passes end unevenly.
    const int h = 11;
    GifWriterImage gif{1, h, kPalette, -1, {}};
    auto f = SolidFrame(0, 0, 1, h, 0);
    // The colours cycle 1, 2, 3, so neighbouring rows differ and a row put one place off is
    // noticed.
    for (int y = 0; y < h; ++y)
        f.pixels[y] = static_cast<uint8_t>(1 + y % 3);
    f.interlace = true;
    gif.frames.push_back(f);
    auto image = DecodeGif(WriteGif(gif), "interlaced.gif");
    ASSERT_TRUE(image);
    const Rgba byIndex[] = {kClear, kRed, kGreen, kBlue};
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(At(*image, 0, 0, y), byIndex[1 + y % 3]) << y;
}

TEST_F(GifDecoderTest, FrameReachingPastTheScreenIsClipped) {
    GifWriterImage gif{3, 3, kPalette, -1, {}};
    // Of this 4x4 frame, placed at (2,2) on a 3x3 screen, a single pixel is visible.
    gif.frames.push_back(SolidFrame(2, 2, 4, 4, 2));
    auto image = DecodeGif(WriteGif(gif), "clip.gif");
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 0, 2, 2), kGreen);
    EXPECT_EQ(At(*image, 0, 1, 1), kClear);
}

TEST_F(GifDecoderTest, FrameWhollyOffTheScreenDrawsAndDisposesNothing) {
    GifWriterImage gif{3, 3, kPalette, -1, {}};
    gif.frames.push_back(SolidFrame(0, 0, 3, 3, 1));
    // Its rows are valid but its columns are not. Without clipping by column, x = 5 in row 0 would
    // be pixel 5 of the buffer, which is (2,1) on the screen.
    gif.frames.push_back(SolidFrame(5, 0, 2, 2, 2));  // right of the screen, rows on it
    gif.frames[1].disposal = 2;
    gif.frames.push_back(SolidFrame(0, 5, 2, 2, 2));  // below the screen
    gif.frames[2].disposal = 2;
    auto image = DecodeGif(WriteGif(gif), "offscreen.gif");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames.size(), 3u);
    for (size_t frame = 1; frame < 3; ++frame)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(*image, frame, x, y), kRed) << frame << " " << x << "," << y;
}

TEST_F(GifDecoderTest, BadFilesAreErrorsNamingTheFile) {
    GifWriterImage three{8, 8, kPalette, 0, {}};
    for (int i = 0; i < 3; ++i)
        three.frames.push_back(SolidFrame(0, 0, 8, 8, 1 + i));
    const std::string good = WriteGif(three);
    GifWriterImage huge{2000, 10, kPalette, -1, {SolidFrame(0, 0, 1, 1, 1)}};
    // The encoder insists on a colour map: write one, then cut the global map out.
    std::string noMap = WriteGif({2, 2, kPalette, -1, {SolidFrame(0, 0, 2, 2, 1)}});
    // Byte 10 is the packed field of the screen descriptor, and its top bit says that a global
    // colour map follows. The map starts at byte 13, after the 6-byte signature and the 7-byte
    // descriptor, and takes 3 bytes per colour, 12 here. Flag and map must go together, or the
    // decoder would read the one as the other.
    noMap[10] = static_cast<char>(noMap[10] & 0x7f);
    noMap.erase(13, 3 * kPalette.size());

    GifLimits twoFrames;
    twoFrames.maxFrames = 2;
    GifLimits smallBudget;
    // Room for two decoded frames of 8 * 8 * 4 = 256 bytes; the third one exceeds it.
    smallBudget.maxDecodedBytes = 8 * 8 * 4 * 2;
    struct Case {
        const char* name;
        std::string bytes;
        GifLimits limits;
    };
    const Case cases[] = {
        {"empty.gif", "", {}},
        {"text.gif", "this is not a picture", {}},
        {"header-only.gif", good.substr(0, 13), {}},
        {"half.gif", good.substr(0, good.size() / 2), {}},
        {"no-trailer.gif", good.substr(0, good.size() - 1), {}},
        {"wide.gif", WriteGif(huge), {}},
        {"no-map.gif", noMap, {}},
        {"many-frames.gif", good, twoFrames},
        {"budget.gif", good, smallBudget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so an error logged by an earlier one cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_FALSE(DecodeGif(c.bytes, c.name, c.limits));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.name));
    }
    // The same bytes decode under the default limits, so the failures above come from the cuts and
    // limits and not from the picture.
    EXPECT_TRUE(DecodeGif(good, "good.gif"));
}

TEST_F(GifDecoderTest, LoadsFromAFileAndNamesAMissingOne) {
    const auto path = std::filesystem::temp_directory_path() / "railshot_gif_decoder_test.gif";
    GifWriterImage gif{2, 2, kPalette, -1, {SolidFrame(0, 0, 2, 2, 2)}};
    {
        // Binary mode keeps the bytes unchanged on platforms that translate line ends, and the
        // inner scope closes the file so that all of it is on disk before loading.
        std::ofstream out(path, std::ios::binary);
        out << WriteGif(gif);
    }
    auto image = LoadGifFile(path.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 0, 1, 1), kGreen);
    // Removing the file cleans up and also makes the same path the missing one for the second
    // half.
    std::filesystem::remove(path);

    LogCapture log;
    EXPECT_FALSE(LoadGifFile(path.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
}

}  // namespace
}  // namespace engine
