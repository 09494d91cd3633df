/*
 * Walks the UI system's draw layers in order and turns each live graphic into calls on the
 * painter. PaintUi handles clipping and sends a graphic to the paint method for its kind. That
 * method works out tint, rectangle and texture region, then draws. Images and raw images share the
 * texture map filled by TextureFor, which holds on to loaded pictures between paints, and fall
 * back to Corners when their rectangle is not axis-aligned.
 */
#include "engine/uidraw/canvas_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Rect ToRect(const UIRect& r) {
    return Rect(r.x, r.y, r.width, r.height);
}

// Corners bottom-left, top-left, top-right, bottom-right: axis-aligned unless the
// element is rotated.
bool AxisAligned(const std::array<Vector3, 4>& c) {
    return std::abs(c[0].x - c[1].x) < 0.01f && std::abs(c[0].y - c[3].y) < 0.01f;
}

// Draws a quad from its four corners, for elements a plain rectangle cannot show. Callers multiply
// p.alpha() into the tint beforehand, though they hand DrawRect the bare tint.
void Corners(UiPainter& p, const std::array<Vector3, 4>& c, const Rect& uv, const Color& tint,
             const Texture* t) {
    const Color32 col = ToColor32(tint);
    const std::vector<UiVertex> v = {{Vector2(c[0]), {uv.x, uv.y}, col},
                                     {Vector2(c[1]), {uv.x, uv.yMax()}, col},
                                     {Vector2(c[2]), {uv.xMax(), uv.yMax()}, col},
                                     {Vector2(c[3]), {uv.xMax(), uv.y}, col}};
    // Both triangles share the diagonal from bottom-left to top-right, so the corner order must
    // stay as AxisAligned expects it.
    p.DrawTriangles(v, {0, 1, 2, 0, 2, 3}, t);
}
}  // namespace

const Texture* CanvasPainter::TextureFor(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = textures_.find(path);
    // Whatever Load returns is stored, an empty result too, so a path is not loaded again until
    // the map is cleared. The map entry keeps the texture alive behind the raw pointer returned.
    if (it == textures_.end()) it = textures_.emplace(path, Resources::Load<Texture>(path)).first;
    return it->second.get();
}

void CanvasPainter::PaintUi(UiPainter& p) {
    UISystem* ui = UISystem::Current();
    if (!ui) return;
    for (const auto& layer : ui->layers())
        for (const auto& item : layer.items) {
            const Graphic* g = item.graphic;
            // Skipping happens before PushClip, so a skipped item never leaves a clip without its
            // PopClip.
            if (!g || g->IsDestroyed() || !g->isActiveAndEnabled()) continue;
            if (item.clipped) p.PushClip(ToRect(item.clip));
            if (auto* text = dynamic_cast<const Text*>(g))
                PaintText(p, *text);
            else if (auto* image = dynamic_cast<const Image*>(g))
                PaintImage(p, *image);
            else if (auto* raw = dynamic_cast<const RawImage*>(g))
                PaintRawImage(p, *raw);
            if (item.clipped) p.PopClip();
        }
    // Unused pictures go once nothing shows them.
    if (textures_.size() > 256) textures_.clear();
}

void CanvasPainter::PaintImage(UiPainter& p, const Image& image) {
    const Color tint = image.DrawColor();
    if (tint.a <= 0.0f) return;
    const auto corners = RectTransformUtil::WorldCorners(image.transform());
    Rect r = ToRect(RectTransformUtil::ScreenRect(image.transform()));
    const Sprite* s = image.sprite.get();
    const Texture* tex = s ? TextureFor(s->texture) : nullptr;
    Rect uv(0, 0, 1, 1);
    // Turns the sprite's pixel rectangle into texture fractions: a 32x32 sprite at (64, 0) in a
    // 256x128 texture gives uv (0.25, 0, 0.125, 0.25). Without a known size the full 0..1 range
    // stays.
    if (s && tex && s->textureSize.x > 0 && s->textureSize.y > 0)
        uv = Rect(s->rect.x / s->textureSize.x, s->rect.y / s->textureSize.y,
                  s->rect.width / s->textureSize.x, s->rect.height / s->textureSize.y);
    if (image.preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 && r.width > 0 &&
        r.height > 0) {
        const float want = s->rect.width / s->rect.height;
        // Shrinks the side that is too long and keeps the centre: a square sprite in a 200x100
        // rectangle has want = 1 against a ratio of 2, so it becomes 100x100 in the middle.
        if (r.width / r.height > want)
            r = Rect(r.center().x - r.height * want * 0.5f, r.y, r.height * want, r.height);
        else
            r = Rect(r.x, r.center().y - r.width / want * 0.5f, r.width, r.width / want);
    }
    // One sprite pixel in screen pixels: the sprite's units at the reference 100 per unit.
    const float scale = std::abs(image.transform()->lossyScale().y) *
                        (s ? 100.0f / std::max(s->pixelsPerUnit, 1e-3f) : 1.0f);
    // A case that lacks what it needs breaks out and ends in the plain draw below; one that has
    // drawn returns.
    switch (image.type) {
        case Image::Type::Sliced:
            if (s && tex && s->sliced()) {
                p.DrawSliced(r, *tex, s->border, tint, uv, scale);
                return;
            }
            break;
        case Image::Type::Filled:
            // The cast carries the number over unchanged, so the image's fill method values must
            // match those of FillMethod.
            p.DrawFilled(r, tex, static_cast<FillMethod>(image.fillMethod), image.fillOrigin,
                         image.fillAmount, image.fillClockwise, tint, uv);
            return;
        case Image::Type::Tiled:
            if (s && tex && s->rect.width > 0 && s->rect.height > 0) {
                const float tw = s->rect.width * scale, th = s->rect.height * scale;
                // Rounds up so a partial tile still counts: 100 wide with 32-wide tiles gives 4,
                // the last one 4 wide. The cap of 64 per axis bounds the work at 4096 rectangles,
                // and the area past it stays undrawn.
                const int nx = std::min(64, static_cast<int>(std::ceil(r.width / tw)));
                const int ny = std::min(64, static_cast<int>(std::ceil(r.height / th)));
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i) {
                        // The last tile of a row or column is cut, not squeezed.
                        const float w = std::min(tw, r.width - i * tw),
                                    h = std::min(th, r.height - j * th);
                        // The texture region shrinks by the same ratio as the tile, so a 4 of 32
                        // wide remainder shows one eighth of the sprite's width.
                        p.DrawRect(Rect(r.x + i * tw, r.y + j * th, w, h), tint, tex,
                                   Rect(uv.x, uv.y, uv.width * w / tw, uv.height * h / th));
                    }
                return;
            }
            break;
        case Image::Type::Simple:
            break;
    }
    // The corners describe the rectangle before aspect fitting, so an image with preserveAspect
    // has to use the fitted r instead.
    if (!image.preserveAspect && !AxisAligned(corners)) {
        Corners(p, corners, uv, tint.WithAlpha(tint.a * p.alpha()), tex);
        return;
    }
    p.DrawRect(r, tint, tex, uv);
}

void CanvasPainter::PaintRawImage(UiPainter& p, const RawImage& image) {
    const Color tint = image.DrawColor();
    if (tint.a <= 0.0f) return;
    // A runtime texture wins over the path. The cast checks nothing at run time, hence the rule on
    // its type in the header.
    const Texture* tex = image.runtimeTexture
                             ? static_cast<const Texture*>(image.runtimeTexture.get())
                             : TextureFor(image.texture);
    // Here z and w hold width and height, not a second corner.
    const Rect uv(image.uvRect.x, image.uvRect.y, image.uvRect.z, image.uvRect.w);
    const auto corners = RectTransformUtil::WorldCorners(image.transform());
    if (!AxisAligned(corners)) {
        Corners(p, corners, uv, tint.WithAlpha(tint.a * p.alpha()), tex);
        return;
    }
    p.DrawRect(ToRect(RectTransformUtil::ScreenRect(image.transform())), tint, tex, uv);
}

void CanvasPainter::PaintText(UiPainter& p, const Text& text) {
    if (text.text.empty()) return;
    const Color tint = text.DrawColor();
    if (tint.a <= 0.0f) return;
    TextStyle style;
    // World scale goes into the font size itself, rounded to a whole number: 14 at scale 1.5
    // becomes 21.
    style.size =
        static_cast<int>(std::lround(text.fontSize * std::abs(text.transform()->lossyScale().y)));
    style.color = tint;
    style.alignment = static_cast<TextAlign>(text.alignment);
    style.lineSpacing = text.lineSpacing;
    p.DrawText(text.text, style, ToRect(RectTransformUtil::ScreenRect(text.transform())));
}

}  // namespace engine
