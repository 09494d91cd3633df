#pragma once
// Screen-space 2D drawing for the UI: what a canvas paints each frame. Positions
// are screen pixels with the origin at the bottom-left. Layers (canvases) register
// with the render system and paint in increasing sort order after the cameras.
//
//   class MyCanvas : public UiLayer { int uiSortOrder() const override { return 0; }
//       void PaintUi(UiPainter& p) override { p.DrawRect({10, 10, 100, 40}, Color::Red()); } };
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/bitmap.h"
#include "engine/render/rect.h"
#include "engine/render/text_layout.h"

namespace engine {

class Texture;
struct WorldUiPanel;

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

struct UiVertex {
    Vector2 position;  // screen pixels
    Vector2 uv;
    Color32 color;
};

class UiPainter {
  public:
    explicit UiPainter(Vector2 screenSize) : screen_(screenSize) {}

    Vector2 screenSize() const { return screen_; }

    // Canvas-group alpha: multiplies everything painted until popped.
    void PushAlpha(float alpha);
    void PopAlpha();
    float alpha() const { return alpha_.empty() ? 1.0f : alpha_.back(); }
    // Rectangle clipping (scroll views): nested clips intersect.
    void PushClip(const Rect& screenRect);
    void PopClip();

    // A tinted rectangle, plain or with a texture's sub-rectangle (uv 0..1, origin
    // bottom-left of the texture).
    void DrawRect(const Rect& r, const Color& tint, const Texture* texture = nullptr,
                  const Rect& uv = Rect(0, 0, 1, 1));
    // Nine-slice: the texture's borders (left, bottom, right, top in texture
    // pixels) keep their size, scaled by `borderScale`; the middle stretches.
    void DrawSliced(const Rect& r, const Texture& texture, const Vector4& border, const Color& tint,
                    const Rect& uv = Rect(0, 0, 1, 1), float borderScale = 1.0f);
    // Part of the image by `amount` 0..1: Horizontal and Vertical from origin 0 (left
    // / bottom) or 1 (right / top); radial fills sweep from origin 0..3 (bottom,
    // right, top, left for Radial360; corners for Radial90; edges for Radial180).
    void DrawFilled(const Rect& r, const Texture* texture, FillMethod method, int origin,
                    float amount, bool clockwise, const Color& tint,
                    const Rect& uv = Rect(0, 0, 1, 1));
    // Text in a box; answers its layout (size, lines).
    TextLayout DrawText(std::string_view text, const TextStyle& style, const Rect& box);
    // Raw triangles in one texture (none: white).
    void DrawTriangles(const std::vector<UiVertex>& vertices, const std::vector<uint32_t>& indices,
                       const Texture* texture);

    // Drawing side: the recorded batches.
    struct Batch {
        const Texture* texture = nullptr;  // none: white
        bool atlasPixels = false;          // uv in glyph-atlas pixels, top-left origin
        Rect clip;
        bool clipped = false;
        uint32_t firstIndex = 0, indexCount = 0;
        uint32_t firstVertex = 0, vertexCount = 0;
    };
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    void Reset();

  private:
    Batch& Begin(const Texture* texture, bool atlasPixels);
    void Quad(const Rect& r, const Rect& uv, Color32 c, const Texture* t, bool atlasPixels = false);
    Color32 Tint(const Color& c) const;

    Vector2 screen_;
    std::vector<float> alpha_;
    std::vector<Rect> clips_;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

// A screen-space layer that paints with a UiPainter (the UI toolkit's canvases).
class UiLayer {
  public:
    virtual ~UiLayer() = default;
    virtual int uiSortOrder() const = 0;  // lower paints first
    virtual void PaintUi(UiPainter& painter) = 0;
    // Appends the canvases placed in the world, right after PaintUi (world_ui_panel.h).
    virtual void PaintWorldUi(std::vector<WorldUiPanel>& panels) { (void)panels; }
};

}  // namespace engine
