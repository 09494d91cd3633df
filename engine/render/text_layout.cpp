/*
 * Turns UTF-8 text into glyph rectangles in two passes. The first decodes the text and fills lines
 * with glyphs placed relative to their line's start, splitting a line as soon as it outgrows the
 * box. The second aligns the block and each line in the box and writes the quads in screen pixels,
 * with y pointing up. Text taller than the box is not cut, and without any font the layout stays
 * empty.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

#include "engine/render/font.h"

namespace engine {

namespace {

// Unicode ranges with ideographs, kana, Hangul and fullwidth forms; a line may break beside these
// without a space.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
    static constexpr char32_t kClosing[] = U"，。、！？；：）》」』】〕〉…・ー,.!?;:)]}";
    return std::char_traits<char32_t>::find(kClosing, std::char_traits<char32_t>::length(kClosing),
                                            c) != nullptr;
}

struct Placed {
    char32_t cp;
    Glyph glyph;
    float pen;  // from the line's start
};

struct Line {
    std::vector<Placed> glyphs;
    float width = 0.0f;  // without trailing spaces
};

// Trailing spaces do not count, so they neither force a wrap nor shift centred or right-aligned
// lines. A line of spaces alone measures 0.
float Measure(const std::vector<Placed>& g) {
    size_t end = g.size();
    while (end > 0 && g[end - 1].cp == U' ')
        --end;
    return end == 0 ? 0.0f : g[end - 1].pen + static_cast<float>(g[end - 1].glyph.advance);
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xE4 shifted by 4 is 14, so three bytes.
        // A stray continuation byte matches none and gets 0.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            // Only one byte is skipped, so a valid character right after a broken one survives:
            // 0xE4 followed by "A" gives U+FFFD and then "A".
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

TextLayout LayoutText(std::string_view text, const TextStyle& style, const Rect& box) {
    TextLayout out;
    std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
    if (!font) return out;
    const int size = std::clamp(style.size, Font::kMinSize, Font::kMaxSize);
    const std::u32string cps = DecodeUtf8(text);
    // A box without width turns wrapping off; otherwise nearly every glyph would get a line of its
    // own.
    const bool wrap = style.wrap && box.width > 0.0f;

    // One line exists from the start, so empty text still reports one line and its height.
    std::vector<Line> lines(1);
    char32_t prev = 0;
    for (char32_t cp : cps) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            lines.back().width = Measure(lines.back().glyphs);
            lines.emplace_back();
            // No kerning across an explicit break. A wrap keeps prev, because the glyph it names
            // moves to the new line too.
            prev = 0;
            continue;
        }
        if (cp == U'\t') cp = U' ';
        Line* line = &lines.back();
        const Glyph g = font->GetGlyph(cp, size);
        float pen =
            line->glyphs.empty()
                ? 0.0f
                : line->glyphs.back().pen + static_cast<float>(line->glyphs.back().glyph.advance);
        if (prev) pen += static_cast<float>(font->Kerning(prev, cp, size));
        line->glyphs.push_back({cp, g, pen});
        prev = cp;
        // A space never triggers a wrap, and a single glyph wider than the box stays, since moving
        // it would leave an empty line behind.
        if (!wrap || cp == U' ' || Measure(line->glyphs) <= box.width || line->glyphs.size() < 2)
            continue;
        // Too wide: move the tail after the last break opportunity to a new line.
        auto& gl = line->glyphs;
        size_t split = 0;
        // Searches backwards for the latest break. With 10-pixel glyphs, no kerning and a 40-pixel
        // box, "ab cd" overflows at "d" (50) and splits at 3, before "c". The first line then
        // measures 20, and the pens 30 and 40 of the tail shift to 0 and 10.
        for (size_t k = gl.size() - 1; k > 0; --k) {
            const bool afterSpace = gl[k - 1].cp == U' ' && gl[k].cp != U' ';
            const bool aroundWide =
                (IsWide(gl[k].cp) || IsWide(gl[k - 1].cp)) && !IsClosing(gl[k].cp);
            if (afterSpace || aroundWide) {
                split = k;
                break;
            }
        }
        if (split == 0) split = gl.size() - 1;  // one long word: break inside it
        std::vector<Placed> tail(gl.begin() + static_cast<std::ptrdiff_t>(split), gl.end());
        gl.erase(gl.begin() + static_cast<std::ptrdiff_t>(split), gl.end());
        line->width = Measure(gl);
        lines.emplace_back();
        const float shift = tail.front().pen;
        for (auto& p : tail)
            p.pen -= shift;
        lines.back().glyphs = std::move(tail);
    }
    lines.back().width = Measure(lines.back().glyphs);

    // The floor of 0.1 keeps lines from falling onto each other or running upwards when the
    // spacing is zero or negative.
    const float lineHeight =
        static_cast<float>(font->LineHeight(size)) * std::max(0.1f, style.lineSpacing);
    const float ascent = static_cast<float>(font->Ascent(size));
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The enum is a 3 by 3 grid in reading order: MiddleRight is 5, so column 2 and row 1.
    const int column = static_cast<int>(style.alignment) % 3,
              row = static_cast<int>(style.alignment) / 3;
    // For the middle row, a 40-pixel block in a 100-pixel box at y = 0 gets its top at 70, with 30
    // free on both sides.
    float top = box.yMax();
    if (row == 1)
        top = box.y + (box.height + blockHeight) * 0.5f;
    else if (row == 2)
        top = box.y + blockHeight;
    float widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        widest = std::max(widest, line.width);
        float x = box.x;
        if (column == 1)
            x = box.x + (box.width - line.width) * 0.5f;
        else if (column == 2)
            x = box.xMax() - line.width;
        const float lineTop = std::round(top - lineHeight * static_cast<float>(i));
        x = std::round(x);
        const float baseline = lineTop - ascent;
        for (const Placed& p : line.glyphs) {
            // Glyphs without a picture, such as spaces, need no quad; their advance is already in
            // the pens of the glyphs after them.
            if (p.glyph.width <= 0 || p.glyph.height <= 0) continue;
            GlyphQuad q;
            const float h = static_cast<float>(p.glyph.height);
            q.rect = Rect(x + p.pen + static_cast<float>(p.glyph.offsetX), baseline + ascent - h,
                          static_cast<float>(p.glyph.width), h);
            q.atlasRect =
                Rect(static_cast<float>(p.glyph.atlasX), static_cast<float>(p.glyph.atlasY),
                     static_cast<float>(p.glyph.width), h);
            out.quads.push_back(q);
        }
    }
    out.size = Vector2(widest, blockHeight);
    out.lineCount = static_cast<int>(lines.size());
    return out;
}

}  // namespace engine
