/*
 * Encodes GIF images in memory through giflib. WriteGif opens an encoder that feeds Append, then
 * writes the screen header, an optional loop extension and, for each frame, a control block, a
 * header and the pixel rows; the format needs this order. Check turns a failed step into an
 * exception, and a local guard then closes the encoder. The bytes collect in the string that is
 * returned.
 */
#include "tests/common/gif_writer.h"

#include <gif_lib.h>

#include <memory>
#include <stdexcept>

namespace engine::test {
namespace {

int Append(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // giflib compares this count with the length it asked for and takes a smaller one as a write
    // error.
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};
using Map = std::unique_ptr<ColorMapObject, MapDeleter>;

Map MakeMap(const std::vector<GifColor>& colors) {
    if (colors.empty()) return nullptr;
    // giflib accepts only powers of two as map sizes, so 5 colours become 8 entries, the last
    // three black.
    int size = 2;
    while (size < static_cast<int>(colors.size()))
        size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colors.size(); ++i) {
        entries[i] = GifColorType{colors[i].r, colors[i].g, colors[i].b};
    }
    return Map(GifMakeMapObject(size, entries.data()));
}

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("WriteGif: ") + what);
}

}  // namespace

std::string WriteGif(const GifWriterImage& image) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &Append, &error);
    Check(gif != nullptr, "open");
    // Closes the encoder when a Check throws. It is declared after `out` and so destroyed before
    // it, which leaves closing a string to append to. It refers to `gif` itself, so setting that
    // to null disarms it.
    struct Closer {
        GifFileType*& gif;
        ~Closer() {
            int e = 0;
            if (gif) EGifCloseFile(gif, &e);
        }
    } closer{gif};
    // Has to precede the screen descriptor, which writes the version; the extensions below belong
    // to GIF89a.
    EGifSetGifVersion(gif, true);
    Map global = MakeMap(image.palette);
    Check(EGifPutScreenDesc(gif, image.width, image.height, 8, 0, global.get()) == GIF_OK,
          "screen");
    if (image.loopCount >= 0) {
        // The count is stored low byte first: 300 becomes 44 and 1, as 44 + 1 * 256 = 300. A
        // negative count leaves the extension out.
        const GifByteType sub[3] = {1, static_cast<GifByteType>(image.loopCount & 0xff),
                                    static_cast<GifByteType>(image.loopCount >> 8)};
        Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
                  EGifPutExtensionBlock(gif, 3, sub) == GIF_OK &&
                  EGifPutExtensionTrailer(gif) == GIF_OK,
              "loop extension");
    }
    for (const GifWriterFrame& f : image.frames) {
        GraphicsControlBlock gcb{f.disposal, false, f.delayCs, f.transparent};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK,
              "control block");
        Map local = MakeMap(f.palette);
        // giflib 5.2 keeps a copy of the last frame's own colour map and drops it unfreed
        // when a later frame has none; free it first.
        if (!local && gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            // Cleared so that giflib does not free the same map again on closing.
            gif->Image.ColorMap = nullptr;
        }
        Check(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local.get()) ==
                  GIF_OK,
              "frame header");
        // A copy, because EGifPutLine takes a non-const line and masks the pixel values in place.
        std::vector<GifPixelType> rows(f.pixels.begin(), f.pixels.end());
        // The row pointers below rely on width * height entries; a shorter buffer would be read
        // past its end.
        Check(rows.size() == static_cast<size_t>(f.width * f.height), "pixel count");
        auto put = [&](int y) {
            Check(
                EGifPutLine(gif, rows.data() + static_cast<size_t>(y) * f.width, f.width) == GIF_OK,
                "line");
        };
        if (f.interlace) {
            // giflib writes lines in the order they come, so interlacing is done here. With a
            // height of 10 the passes send rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
            // 9.
            static constexpr int kStart[] = {0, 4, 2, 1};
            static constexpr int kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = kStart[pass]; y < f.height; y += kStep[pass])
                    put(y);
            }
        } else {
            for (int y = 0; y < f.height; ++y)
                put(y);
        }
    }
    // Closed here and not by the guard, which ignores errors, so that a failure is reported.
    Check(EGifCloseFile(gif, &error) == GIF_OK, "close");
    gif = nullptr;
    return out;
}

GifWriterFrame SolidFrame(int left, int top, int width, int height, uint8_t index) {
    GifWriterFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    // One palette index per pixel: a 4 by 3 frame gets 12 entries, the count WriteGif checks for.
    f.pixels.assign(static_cast<size_t>(width * height), index);
    return f;
}

}  // namespace engine::test
