/*
 * Draws chart shapes and text into an RGBA image held in memory. The constructor sizes the image
 * and paints the background, and each later call draws over what is there, so calls must run back
 * to front. Lines are built from dots, and rectangles, dots and glyphs all end in Blend, which
 * does the clipping for single pixels and the colour mixing. Text takes glyph shapes from the
 * engine's shared font atlas.
 */
#include "src/bot/plot_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace game {

PlotCanvas::PlotCanvas(int width, int height, engine::Color32 background) {
    // Sizes below 1 become 1, so the image has at least one pixel and the buffer is never empty.
    image_.width = std::max(width, 1);
    image_.height = std::max(height, 1);
    image_.rgba.resize(static_cast<size_t>(image_.width) * image_.height * 4);
    FillRect(0, 0, image_.width, image_.height, background);
}

engine::Color32 PlotCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return {0, 0, 0, 0};
    const uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PlotCanvas::Blend(int x, int y, engine::Color32 c, int alpha) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || alpha <= 0) return;
    uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    const int a = std::min(alpha, 255);
    // A weighted mean in integers, rounded down: 200 over 100 at alpha 128 gives (25600 + 12700) /
    // 255 = 150. The pixel ends up opaque whatever its alpha was before.
    p[0] = static_cast<uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
    p[3] = 255;
}

void PlotCanvas::FillRect(int x, int y, int w, int h, engine::Color32 c) {
    // Clipping before the loops keeps a huge rectangle from costing more than the image's own
    // area. A zero or negative size leaves them empty.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, image_.width), y1 = std::min(y + h, image_.height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            Blend(px, py, c, c.a);
}

void PlotCanvas::Dot(float x, float y, float radius, engine::Color32 c) {
    const int x0 = static_cast<int>(std::floor(x - radius)),
              x1 = static_cast<int>(std::ceil(x + radius));
    const int y0 = static_cast<int>(std::floor(y - radius)),
              y1 = static_cast<int>(std::ceil(y + radius));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            // Tests the pixel's centre, hence the 0.5. A dot at (5, 5) with radius 1 covers the
            // 2x2 block from (4, 4) to (5, 5); the centre of pixel 6 is 1.5 away and stays out.
            const float dx = px + 0.5f - x, dy = py + 0.5f - y;
            if (dx * dx + dy * dy <= radius * radius) Blend(px, py, c, c.a);
        }
}

void PlotCanvas::Line(float x0, float y0, float x1, float y1, float thickness, engine::Color32 c) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Places dots at most half a pixel apart so that no gaps show: length 10 gives 20 steps and 21
    // dots. At least one step keeps the division for t valid when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
    const float r = std::max(thickness * 0.5f, 0.5f);
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, c);
    }
}

// TextWidth repeats this pen arithmetic without drawing, so a change to kerning, advance or the
// ASCII rule must be made in both, or aligned labels will shift.
int PlotCanvas::Text(int x, int y, const std::string& text, int size, engine::Color32 c) {
    const auto font = engine::Font::Default();
    if (!font) return 0;
    int pen = x;
    char32_t previous = 0;
    for (const unsigned char ch : text) {
        // The chart's labels are plain ASCII; anything else shows as a question mark.
        const char32_t cp = ch < 0x80 ? ch : U'?';
        if (previous) pen += font->Kerning(previous, cp, size);
        engine::Font* from = nullptr;
        const engine::Glyph g = font->GetGlyph(cp, size, &from);
        // Read at once: a later glyph may start the shared atlas over.
        const engine::Bitmap& atlas = engine::Font::Atlas()->image();
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                // The + 3 picks the alpha byte of the atlas pixel. That coverage, scaled by the
                // colour's own alpha, becomes the blend weight.
                const size_t at =
                    (static_cast<size_t>(g.atlasY + row) * atlas.width + g.atlasX + col) * 4 + 3;
                if (at < atlas.rgba.size())
                    Blend(pen + g.offsetX + col, y + row, c, atlas.rgba[at] * c.a / 255);
            }
        pen += g.advance;
        previous = cp;
    }
    return pen - x;
}

int PlotCanvas::TextWidth(const std::string& text, int size) {
    const auto font = engine::Font::Default();
    if (!font) return 0;
    int width = 0;
    char32_t previous = 0;
    for (const unsigned char ch : text) {
        const char32_t cp = ch < 0x80 ? ch : U'?';
        if (previous) width += font->Kerning(previous, cp, size);
        width += font->GetGlyph(cp, size).advance;
        previous = cp;
    }
    return width;
}

}  // namespace game
