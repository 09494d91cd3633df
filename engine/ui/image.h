#pragma once
// An image shows a sprite: stretched (simple), nine-sliced by the sprite's borders
// (sliced), tiled, or partly filled (filled: a fraction 0..1 along a direction or an
// angle). Without a sprite it is a plain rectangle of its colour.
#include <memory>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Camera;

class Image : public Graphic {
    RAILSHOT_COMPONENT(Image, Graphic)
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;       // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    float fillAmount = 1.0f;  // 0..1
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float amount);
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void Visit(FieldVisitor& v) override;
};

// A raw image shows a texture, or part of one (uvRect, 0..1 of the texture).
class RawImage : public Graphic {
    RAILSHOT_COMPONENT(RawImage, Graphic)
  public:
    std::string texture;  // texture resource path
    // Set at run time (decoded pictures, render textures); drawn instead of `texture`.
    std::shared_ptr<Texture> runtimeTexture;
    // While this camera lives, shows its targetTexture over the fields above (a plain
    // rectangle while the camera draws to the screen).
    Ref<Camera> camera;
    // The texture drawn now (none: a plain rectangle of the colour).
    const Texture* shownTexture() const;
    Vector4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height

    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
