/*
 * Rasterises glyphs with SDL_ttf on first use and packs them into one shared atlas texture that
 * text is drawn from. GetGlyph looks in the font's own glyph map, opens the face at the wanted
 * size through Sized, falls back to the default font for characters it lacks, then asks Reserve
 * for a spot and writes the pixels there. When the atlas cannot grow further, ResetAtlas empties
 * it and raises a generation number; each font compares that number with its own and drops its
 * stale glyphs. A Glyph is therefore good only until the next reset.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/statics.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// The width never changes, so growing the atlas only adds rows below and glyphs already placed
// keep their pixel positions.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasMaxHeight = 4096;

// Shelf packing into one texture shared by every font; when it is full it starts
// over (glyphs are packed again as they are used).
struct AtlasState {
    std::shared_ptr<Texture> texture;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    // Starts at 1 while a new Font holds 0, so a font's first lookup counts as out of date and
    // syncs.
    uint64_t generation = 1;
    std::shared_ptr<Font> defaultFont;
    // Set before the search for a default font, so a failed search is neither repeated nor logged
    // again for every text.
    bool defaultTried = false;
};

AtlasState& State() {
    static AtlasState state;
    return state;
}

[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<Font>({".ttf", ".ttc", ".otf"}, Font::LoadFile);
    EngineStatics::OnReset([] { State() = AtlasState{}; });
    return true;
}();

bool StartTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error("the text library cannot start: {}", TTF_GetError());
        return false;
    }
    return true;
}

// Creates the atlas on first use, 512 rows high. Texels start white with zero alpha, so linear
// filtering at a glyph's edge blends only coverage and brings in no dark fringe.
Texture& AtlasTexture() {
    auto& s = State();
    if (!s.texture) {
        Bitmap img{kAtlasWidth, 512,
                   std::vector<uint8_t>(static_cast<size_t>(kAtlasWidth) * 512 * 4, 0)};
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
        s.texture = std::make_shared<Texture>("Glyph atlas", std::move(img));
        s.texture->mipmaps = false;
        s.texture->wrapMode = WrapMode::Clamp;
    }
    return *s.texture;
}

// A free spot of w x h (plus a pixel of padding); false when the atlas is full.
bool Reserve(int w, int h, int& x, int& y) {
    auto& s = State();
    Texture& tex = AtlasTexture();
    // The row is full: open a new shelf below the tallest glyph of this one. With shelfX at 1000
    // and w at 30, 1031 exceeds 1024, so the glyph starts the next shelf at x 0.
    if (s.shelfX + w + 1 > kAtlasWidth) {
        s.shelfY += s.shelfHeight + 1;
        s.shelfX = 0;
        s.shelfHeight = 0;
    }
    // Height doubles from 512 up to 4096. At the maximum, grown equals the current height, so the
    // test below fails and the caller has to reset.
    if (s.shelfY + h + 1 > tex.height()) {
        const int grown = std::min(kAtlasMaxHeight, tex.height() * 2);
        if (s.shelfY + h + 1 > grown) return false;
        Bitmap img{kAtlasWidth, grown,
                   std::vector<uint8_t>(static_cast<size_t>(kAtlasWidth) * grown * 4, 0)};
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
        // Both images have the same row length, so the old pixels fit as one block at the start of
        // the new image.
        std::memcpy(img.rgba.data(), tex.image().rgba.data(), tex.image().rgba.size());
        tex.SetImage(std::move(img));
    }
    x = s.shelfX;
    y = s.shelfY;
    s.shelfX += w + 1;
    s.shelfHeight = std::max(s.shelfHeight, h);
    return true;
}

// Keeps the texture and its size, clears the coverage and restarts the shelves. Raising the
// generation is what tells the fonts that their stored positions no longer hold.
void ResetAtlas() {
    auto& s = State();
    s.shelfX = s.shelfY = s.shelfHeight = 0;
    ++s.generation;
    Texture& tex = AtlasTexture();
    Bitmap img = tex.image();
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 0;
    tex.SetImage(std::move(img));
}

}  // namespace

Font::Font(std::string name, std::filesystem::path file)
    : name_(std::move(name)), file_(std::move(file)) {}

// Handles must not be closed once SDL_ttf has shut down, hence the early return. Sizes that failed
// to open are stored as null and skipped.
Font::~Font() {
    if (!TTF_WasInit()) return;
    for (auto& [size, f] : sized_)
        if (f) TTF_CloseFont(f);
}

// Opening at size 16 proves that the file is a usable font. The handle is kept as the size 16
// entry, which HasGlyph also uses.
std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file, const std::string& name) {
    if (!StartTtf()) return nullptr;
    TTF_Font* probe = TTF_OpenFont(file.string().c_str(), 16);
    if (!probe) {
        Log::Error("cannot open the font {}: {}", file.string(), TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font(name, file));
    f->sized_[16] = probe;
    return f;
}

std::shared_ptr<Font> Font::Default() {
    auto& s = State();
    if (s.defaultFont || s.defaultTried) return s.defaultFont;
    s.defaultTried = true;
    s.defaultFont = Resources::TryLoad<Font>("Fonts/Default");
    const char* const system[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* path : system) {
        if (s.defaultFont) break;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) s.defaultFont = LoadFile(path, path);
    }
    if (!s.defaultFont)
        Log::Error("no font found for text (install fonts-wqy-microhei); texts stay empty");
    return s.defaultFont;
}

const std::shared_ptr<Texture>& Font::Atlas() {
    AtlasTexture();
    return State().texture;
}

// Opens a size once and remembers the result, null included, so a size that fails is logged once
// and callers fall back to plain values.
_TTF_Font* Font::Sized(int size) {
    size = std::clamp(size, kMinSize, kMaxSize);
    auto it = sized_.find(size);
    if (it != sized_.end()) return it->second;
    TTF_Font* f = StartTtf() ? TTF_OpenFont(file_.string().c_str(), size) : nullptr;
    if (!f)
        Log::Error("cannot open the font {} at size {}: {}", file_.string(), size, TTF_GetError());
    sized_[size] = f;
    return f;
}

int Font::Ascent(int size) {
    TTF_Font* f = Sized(size);
    return f ? TTF_FontAscent(f) : size;
}

int Font::LineHeight(int size) {
    TTF_Font* f = Sized(size);
    return f ? TTF_FontLineSkip(f) : size;
}

int Font::Kerning(char32_t a, char32_t b, int size) {
    TTF_Font* f = Sized(size);
    return f ? TTF_GetFontKerningSizeGlyphs32(f, a, b) : 0;
}

bool Font::HasGlyph(char32_t cp) {
    TTF_Font* f = Sized(16);
    return f && TTF_GlyphIsProvided32(f, cp);
}

// The returned reference points into glyphs_. Adding glyphs leaves it valid, but a sync after an
// atlas reset clears the map, so copy what must outlive further lookups.
const Glyph& Font::GetGlyph(char32_t cp, int size, Font** from) {
    size = std::clamp(size, kMinSize, kMaxSize);
    if (from) *from = this;
    auto sync = [this] {
        if (atlasGeneration_ != State().generation) {
            glyphs_.clear();
            atlasGeneration_ = State().generation;
        }
    };
    sync();
    // Size in the high 32 bits, code point in the low ones: size 16 and 'A' give 0x1000000041.
    const uint64_t key = static_cast<uint64_t>(size) << 32 | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    TTF_Font* f = Sized(size);
    if (!f) return glyphs_[key];
    if (!TTF_GlyphIsProvided32(f, cp)) {
        auto def = Default();
        // The identity test stops the default font from recursing into itself, and HasGlyph makes
        // sure the nested call finds a real glyph. The copy is stored under this font's key but
        // points at the same atlas spot.
        if (def && def.get() != this && def->HasGlyph(cp)) {
            const Glyph other = def->GetGlyph(cp, size, from);
            sync();  // the default font may have started the atlas over
            return glyphs_[key] = other;
        }
        // Only cp changes; key still holds the requested character, so the next lookup finds the
        // stored '?' directly.
        cp = U'?';
    }
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return glyphs_[key];
    g.advance = advance;
    g.present = true;
    g.offsetX = std::min(0, minx);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, cp, white);
    // RGBA32 fixes the byte order in memory on any platform, so alpha is always the fourth byte
    // below.
    SDL_Surface* surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!surface) return glyphs_[key] = g;  // blank glyphs (spaces) draw nothing
    int x = 0, y = 0;
    bool placed = Reserve(surface->w, surface->h, x, y);
    // One retry on an emptied atlas; sync drops this font's old glyphs before the new one is
    // stored. If it still does not fit, the glyph keeps its advance but has an empty box.
    if (!placed) {
        ResetAtlas();
        sync();
        placed = Reserve(surface->w, surface->h, x, y);
    }
    if (placed) {
        Bitmap block{surface->w, surface->h,
                     std::vector<uint8_t>(static_cast<size_t>(surface->w) * surface->h * 4)};
        SDL_LockSurface(surface);
        for (int row = 0; row < surface->h; ++row) {
            // Rows are stepped by pitch, which may be larger than width times 4.
            const auto* src = static_cast<const uint8_t*>(surface->pixels) +
                              static_cast<size_t>(row) * surface->pitch;
            for (int col = 0; col < surface->w; ++col) {
                uint8_t* d = &block.rgba[(static_cast<size_t>(row) * surface->w + col) * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = src[col * 4 + 3];
            }
        }
        SDL_UnlockSurface(surface);
        AtlasTexture().WriteRegion(x, y, block);
        g.atlasX = x;
        g.atlasY = y;
        g.width = surface->w;
        g.height = surface->h;
    }
    SDL_FreeSurface(surface);
    return glyphs_[key] = g;
}

}  // namespace engine
