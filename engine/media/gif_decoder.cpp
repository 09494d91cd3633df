/*
 * Decodes GIF data through giflib into a list of full-screen RGBA pictures. The entry points open
 * a giflib handle over memory or a file and hand it to DecodeOpened, which closes it when done and
 * runs a Decoder. The Decoder takes records in file order: an extension may set the disposal,
 * transparency and delay for the next image, and each image is drawn on one canvas that carries
 * over between frames and is copied out. A failed read or an exceeded limit is logged and gives
 * nullopt, even when earlier frames decoded well.
 */
#include "engine/media/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

// Cursor over the caller's bytes, which are not copied. pos stays at or below size, so size - pos
// cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Read callback for giflib. Near the end it returns fewer bytes than asked for, with 10 left and
// 16 wanted it returns 10, and giflib takes the short count as a read error.
int ReadMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    if (length <= 0) return 0;
    const size_t n = std::min(static_cast<size_t>(length), r->size - r->pos);
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

// Closes the giflib handle on every way out of DecodeOpened.
struct Closer {
    GifFileType* gif;
    ~Closer() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

class Decoder {
  public:
    Decoder(GifFileType* gif, std::string_view name, const GifLimits& limits)
        : gif_(gif), name_(name), limits_(limits) {}

    // Meant for one call per Decoder, since the finished image is moved out at the end.
    std::optional<GifImage> Run() {
        const int w = gif_->SWidth;
        const int h = gif_->SHeight;
        // Checked before the canvas is allocated. Rejecting zero sizes also keeps frameBytes_
        // above 0, and Frame divides by it.
        if (w <= 0 || h <= 0 || w > limits_.maxWidth || h > limits_.maxHeight) {
            return Fail(Format("screen size {}x{} outside 1x1..{}x{}", w, h, limits_.maxWidth,
                               limits_.maxHeight));
        }
        image_.width = w;
        image_.height = h;
        // Widened before multiplying so the product is not computed in int; a 1024x1024 screen
        // takes 4,194,304 bytes.
        frameBytes_ = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        canvas_.assign(frameBytes_, 0);
        // Only the terminator record ends the loop normally. Data that stops before it counts as a
        // read error.
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return GifFail("reading a record");
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == IMAGE_DESC_RECORD_TYPE) {
                if (!Frame()) return std::nullopt;
            } else if (type == EXTENSION_RECORD_TYPE) {
                if (!Extension()) return std::nullopt;
            } else {
                return Fail("unexpected record");
            }
        }
        if (image_.frames.empty()) return Fail("no frames");
        return std::move(image_);
    }

  private:
    // Returns nullopt so that Run can log and return in one statement; the bool methods call it
    // for the log and then return false.
    std::nullopt_t Fail(const std::string& why) {
        Log::Error("GIF {}: {}", name_, why);
        return std::nullopt;
    }
    std::nullopt_t GifFail(const char* what) {
        const char* text = GifErrorString(gif_->Error);
        return Fail(Format("{}: {}", what, text ? text : "unknown error"));
    }

    // Reads one extension with all its sub-blocks. Graphics control values are kept for the next
    // Frame call, and extensions of other kinds are read and dropped.
    bool Extension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) {
            GifFail("reading an extension");
            return false;
        }
        // block[0] is the length of the sub-block and its data starts at block[1]. A graphics
        // control block has 4 data bytes.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
            GraphicsControlBlock gcb;
            if (DGifExtensionToGCB(4, block + 1, &gcb) == GIF_OK) {
                disposal_ = gcb.DisposalMode;
                transparent_ = gcb.TransparentColor;
                delayCs_ = gcb.DelayTime;
            }
        }
        // The length is compared first so that memcmp stays inside the sub-block.
        const bool looping = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                             std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
        // The extension must be read to its end, where giflib sets block to null; otherwise the
        // next record read would start in the middle of it.
        while (block) {
            if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) {
                GifFail("reading an extension");
                return false;
            }
            if (looping && block && block[0] >= 3 && block[1] == 1) {
                // The count is stored low byte first: bytes 5 and 1 give 5 + 256 = 261.
                image_.loopCount = block[2] | (block[3] << 8);
            }
        }
        return true;
    }

    // Reads one image, draws its visible part on the canvas, stores a copy as a frame and then
    // applies the disposal. The limits are tested before the raster is sized or the frame is
    // stored.
    bool Frame() {
        if (DGifGetImageDesc(gif_) == GIF_ERROR) {
            GifFail("reading a frame header");
            return false;
        }
        const int index = static_cast<int>(image_.frames.size());
        if (index >= limits_.maxFrames) {
            Fail(Format("more than {} frames", limits_.maxFrames));
            return false;
        }
        // Dividing the limit avoids an overflow in a product. With the default 128 MiB and a
        // 1024x1024 screen, 32 frames fit and the 33rd fails.
        if ((image_.frames.size() + 1) > limits_.maxDecodedBytes / frameBytes_) {
            Fail(Format("decoded frames exceed {} bytes", limits_.maxDecodedBytes));
            return false;
        }
        const GifImageDesc& d = gif_->Image;
        if (d.Width <= 0 || d.Height <= 0 || d.Width > limits_.maxWidth ||
            d.Height > limits_.maxHeight) {
            Fail(Format("frame {} size {}x{} not allowed", index, d.Width, d.Height));
            return false;
        }
        // A frame's own colour map takes precedence over the one shared by the file.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
        if (!map || !map->Colors) {
            Fail(Format("frame {} has no colour map", index));
            return false;
        }
        const int fw = d.Width;
        const int fh = d.Height;
        // Holds the whole frame, including parts off the screen, because the compressed rows can
        // only be read in sequence. The buffer is reused between frames.
        raster_.resize(static_cast<size_t>(fw) * static_cast<size_t>(fh));
        auto line = [&](int y) {
            return DGifGetLine(gif_, raster_.data() + static_cast<size_t>(y) * fw, fw) != GIF_ERROR;
        };
        bool ok = true;
        // Interlaced rows arrive in four passes. For 10 rows the order is 0, 8, then 4, then 2, 6,
        // then 1, 3, 5, 7, 9.
        if (d.Interlace) {
            static constexpr int kStart[] = {0, 4, 2, 1};
            static constexpr int kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && ok; ++pass) {
                for (int y = kStart[pass]; y < fh && ok; y += kStep[pass])
                    ok = line(y);
            }
        } else {
            for (int y = 0; y < fh && ok; ++y)
                ok = line(y);
        }
        if (!ok) {
            GifFail(Format("reading frame {}", index).c_str());
            return false;
        }

        // The part of the frame that lies on the screen; the rest is ignored.
        // A frame wholly off the screen leaves an empty range (x1 == x0), never a reversed
        // one, so the disposal fill below cannot run past the row.
        const int x0 = std::clamp(d.Left, 0, image_.width);
        const int y0 = std::clamp(d.Top, 0, image_.height);
        // A frame 100 wide at Left 1000 on a 1024 wide screen covers x from 1000 up to, but not
        // including, 1024.
        const int x1 = static_cast<int>(std::clamp<long>(long{d.Left} + fw, x0, image_.width));
        const int y1 = static_cast<int>(std::clamp<long>(long{d.Top} + fh, y0, image_.height));
        const int disposal = disposal_;
        // Must be saved before drawing, as this is the picture the disposal step brings back.
        if (disposal == DISPOSE_PREVIOUS) previous_ = canvas_;
        for (int y = y0; y < y1; ++y) {
            const GifPixelType* src = raster_.data() + static_cast<size_t>(y - d.Top) * fw;
            uint8_t* dst = canvas_.data() + (static_cast<size_t>(y) * image_.width) * 4;
            for (int x = x0; x < x1; ++x) {
                const int c = src[x - d.Left];
                // Skipped pixels keep what earlier frames left on the canvas. Without a
                // transparent colour the value is -1, which no index equals.
                if (c == transparent_) continue;
                uint8_t* p = dst + static_cast<size_t>(x) * 4;
                if (c < map->ColorCount) {
                    p[0] = map->Colors[c].Red;
                    p[1] = map->Colors[c].Green;
                    p[2] = map->Colors[c].Blue;
                } else {
                    p[0] = p[1] = p[2] = 0;  // index past the colour map: draw black
                }
                p[3] = 255;
            }
        }
        // Stored before the disposal below, which would otherwise erase the picture just drawn.
        // The delay goes from hundredths of a second to milliseconds: 7 becomes 70.
        image_.frames.push_back({canvas_, delayCs_ * 10});

        // Disposal readies the canvas for the next frame. "Background" clears to transparent,
        // as browsers do, rather than to the background colour.
        if (disposal == DISPOSE_BACKGROUND) {
            for (int y = y0; y < y1; ++y) {
                uint8_t* row = canvas_.data() + (static_cast<size_t>(y) * image_.width) * 4;
                std::fill(row + static_cast<size_t>(x0) * 4, row + static_cast<size_t>(x1) * 4, 0);
            }
        } else if (disposal == DISPOSE_PREVIOUS) {
            // A swap restores the old picture without a second copy; previous_ is overwritten
            // before it is used again.
            canvas_.swap(previous_);
        }
        // A graphics control block applies to one image, so a later frame without its own must
        // start from the defaults.
        disposal_ = DISPOSAL_UNSPECIFIED;
        transparent_ = NO_TRANSPARENT_COLOR;
        delayCs_ = 0;
        return true;
    }

    GifFileType* gif_;
    std::string name_;
    GifLimits limits_;
    GifImage image_;
    size_t frameBytes_ = 0;
    std::vector<uint8_t> canvas_;
    std::vector<uint8_t> previous_;
    std::vector<GifPixelType> raster_;
    int disposal_ = DISPOSAL_UNSPECIFIED;
    int transparent_ = NO_TRANSPARENT_COLOR;
    int delayCs_ = 0;
};

// Takes over the handle. A null gif means that opening failed, and error then holds giflib's
// reason.
std::optional<GifImage> DecodeOpened(GifFileType* gif, int error, std::string_view name,
                                     const GifLimits& limits) {
    if (!gif) {
        const char* text = GifErrorString(error);
        Log::Error("GIF {}: cannot open: {}", name, text ? text : "unknown error");
        return std::nullopt;
    }
    Closer closer{gif};
    return Decoder(gif, name, limits).Run();
}

}  // namespace

std::optional<GifImage> DecodeGif(const void* data, size_t size, std::string_view name,
                                  const GifLimits& limits) {
    // giflib keeps the pointer to reader, so reader has to live until DecodeOpened returns.
    MemoryReader reader{static_cast<const uint8_t*>(data), size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, &ReadMemory, &error);
    return DecodeOpened(gif, error, name, limits);
}

std::optional<GifImage> DecodeGif(std::string_view bytes, std::string_view name,
                                  const GifLimits& limits) {
    return DecodeGif(bytes.data(), bytes.size(), name, limits);
}

std::optional<GifImage> LoadGifFile(const std::string& path, const GifLimits& limits) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    return DecodeOpened(gif, error, path, limits);
}

}  // namespace engine
