#pragma once
// A small drawing surface over an RGBA bitmap for charts: filled rectangles, thick lines,
// dots and text in the engine's default font. Coordinates are pixels from the top-left
// corner; whatever falls outside is clipped.
#include <string>

#include "engine/render/bitmap.h"

namespace game {

class PlotCanvas {
  public:
    PlotCanvas(int width, int height, engine::Color32 background);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const engine::Bitmap& image() const { return image_; }
    // Outside the picture: transparent black.
    engine::Color32 Pixel(int x, int y) const;

    void FillRect(int x, int y, int w, int h, engine::Color32 c);
    // `thickness` pixels wide, round ends.
    void Line(float x0, float y0, float x1, float y1, float thickness, engine::Color32 c);
    void Dot(float x, float y, float radius, engine::Color32 c);
    // Text whose top-left corner is at (x, y), `size` pixels tall; answers its width. With
    // no font on the machine nothing is drawn (the engine logs it once) and the width is 0.
    int Text(int x, int y, const std::string& text, int size, engine::Color32 c);
    static int TextWidth(const std::string& text, int size);

  private:
    void Blend(int x, int y, engine::Color32 c, int alpha);
    engine::Bitmap image_;
};

}  // namespace game
