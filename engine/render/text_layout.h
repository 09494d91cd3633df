#pragma once
// Laying out UTF-8 text in a screen rectangle: explicit line breaks, wrapping at
// the rectangle's width (between words, and between Chinese characters, never
// before closing punctuation), horizontal and vertical alignment. Works headless.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect.h"

namespace engine {

class Font;

// Same order as the usual nine-way anchor pickers.
enum class TextAlign {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

struct TextStyle {
    std::shared_ptr<Font> font;  // none: the default font
    int size = 24;               // pixels, 4..256
    Color color = Color::White();
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;          // break lines at the rectangle's width
    float lineSpacing = 1.0f;  // times the font's line height
};

struct GlyphQuad {
    Rect rect;       // screen pixels, origin bottom-left
    Rect atlasRect;  // pixels in Font::Atlas(), origin top-left
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vector2 size{0.0f};  // width of the widest line, height of all lines
    int lineCount = 0;
};

// Code points of UTF-8 text; broken sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
TextLayout LayoutText(std::string_view text, const TextStyle& style, const Rect& box);

}  // namespace engine
