#pragma once
// Fonts for text (SDL2_ttf): TrueType/OpenType files loaded by path through
// Resources::Load<Font> ("Fonts/Title" -> Fonts/Title.ttf, .ttc or .otf), or the
// default font: "Fonts/Default" when the assets have one, else a system CJK font
// (WenQuanYi Micro Hei), so Chinese texts show. Glyphs missing from a font come
// from the default font. Sizes are in pixels (4..256).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct _TTF_Font;

namespace engine {

class Texture;

struct Glyph {
    // Where the glyph's box sits in the atlas (pixels, top-left origin) and its size.
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    int offsetX = 0;  // from the pen position to the box's left edge
    int advance = 0;  // pen movement
    bool present = false;
};

class Font {
  public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 256;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file,
                                          const std::string& name);
    // The default font (fresh per engine); none only when no font at all is found.
    static std::shared_ptr<Font> Default();

    const std::string& name() const { return name_; }
    // Line metrics at a size, pixels.
    int Ascent(int size);
    int LineHeight(int size);
    int Kerning(char32_t a, char32_t b, int size);
    // The glyph at a size, added to the shared atlas on first use; `font` tells which
    // font it came from (this one or the default).
    const Glyph& GetGlyph(char32_t codepoint, int size, Font** from = nullptr);
    bool HasGlyph(char32_t codepoint);

    // The texture every font's glyphs are packed into (white, coverage in alpha).
    static const std::shared_ptr<Texture>& Atlas();

  private:
    Font(std::string name, std::filesystem::path file);
    _TTF_Font* Sized(int size);

    std::string name_;
    std::filesystem::path file_;
    std::map<int, _TTF_Font*> sized_;
    std::map<uint64_t, Glyph> glyphs_;
    uint64_t atlasGeneration_ = 0;
};

}  // namespace engine
