#pragma once
// Draws the UI toolkit's canvases with the render module's painter: the UI system's
// draw lists (layers in sort order, graphics in drawing order, mask clips), each
// graphic by kind: images (simple, sliced, tiled, filled), raw images and texts.
// Sizes follow the objects' world scale (a canvas scaler's factor included).
//
// RawImage::runtimeTexture, when set, must hold a std::shared_ptr<engine::Texture>.
#include <map>
#include <memory>
#include <string>

#include "engine/render/ui_painter.h"

namespace engine {

class Texture;
class Graphic;
class Image;
class RawImage;
class Text;

class CanvasPainter final : public UiLayer {
  public:
    int uiSortOrder() const override { return 0; }
    void PaintUi(UiPainter& painter) override;

  private:
    const Texture* TextureFor(const std::string& path);
    void PaintImage(UiPainter& p, const Image& image);
    void PaintRawImage(UiPainter& p, const RawImage& image);
    void PaintText(UiPainter& p, const Text& text);

    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
