// Drawing the canvases: every graphic of every layer, bottom layer first, each in
// its screen rectangle (rotation is not drawn), clipped by its masks. World-space
// canvases paint the same way onto their own plane, unclipped.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "engine/render/world_ui_panel.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

Rect ToRect(const UIRect& r) {
    return {r.x, r.y, r.width, r.height};
}

const Texture* TextureOf(const std::string& path, bool atlas = false) {
    if (path.empty()) return nullptr;
    auto t = Resources::Load<Texture>(path);  // cached by the resources
    // Atlas pages are drawn near their own size: mip levels would bleed neighbours in.
    if (t && atlas) t->mipmaps = false;
    return t.get();
}

void PaintImage(UiPainter& p, const Image& img, const Rect& r, const std::array<Vector3, 4>& k,
                const Color& c, float scale) {
    const Sprite* s = img.sprite.get();
    const Texture* tex = s ? TextureOf(s->texture, true) : nullptr;
    Rect uv(0, 0, 1, 1);
    if (s && s->textureSize.x > 0 && s->textureSize.y > 0)
        uv = {s->rect.x / s->textureSize.x, s->rect.y / s->textureSize.y,
              s->rect.width / s->textureSize.x, s->rect.height / s->textureSize.y};
    Rect box = r;
    if (img.preserveAspect && s && s->rect.height > 0 && r.height > 0) {
        const float aspect = s->rect.width / s->rect.height;
        if (r.width / r.height > aspect) {
            box.width = r.height * aspect;
            box.x = r.x + (r.width - box.width) * 0.5f;
        } else {
            box.height = r.width / aspect;
            box.y = r.y + (r.height - box.height) * 0.5f;
        }
    }
    switch (img.type) {
        case Image::Type::Sliced:
            if (tex && s->sliced()) {
                const float ppu = s->pixelsPerUnit > 0 ? 100.0f / s->pixelsPerUnit : 1.0f;
                p.DrawSliced(box, *tex, s->border, c, uv, scale * ppu);
                return;
            }
            break;
        case Image::Type::Filled: {
            // A bar of a sliced sprite fills as the sprite sliced into the filled part,
            // so its ends stay round and crisp at every amount instead of stretching.
            const auto method = img.fillMethod;
            if (tex && s->sliced() &&
                (method == Image::FillMethod::Horizontal ||
                 method == Image::FillMethod::Vertical)) {
                const float a = std::clamp(img.fillAmount, 0.0f, 1.0f);
                if (a <= 0.0f) return;
                const bool fromEnd = img.fillOrigin == 1;
                Rect part = box;
                if (method == Image::FillMethod::Horizontal) {
                    part.width = box.width * a;
                    if (fromEnd) part.x = box.xMax() - part.width;
                } else {
                    part.height = box.height * a;
                    if (fromEnd) part.y = box.yMax() - part.height;
                }
                const float ppu = s->pixelsPerUnit > 0 ? 100.0f / s->pixelsPerUnit : 1.0f;
                p.DrawSliced(part, *tex, s->border, c, uv, scale * ppu);
                return;
            }
            p.DrawFilled(box, tex, static_cast<FillMethod>(img.fillMethod), img.fillOrigin,
                         img.fillAmount, img.fillClockwise, c, uv);
            return;
        }
        case Image::Type::Tiled:
            if (tex && s->rect.width > 0 && s->rect.height > 0) {
                const float ppu = s->pixelsPerUnit > 0 ? 100.0f / s->pixelsPerUnit : 1.0f;
                const float tw = s->rect.width * scale * ppu, th = s->rect.height * scale * ppu;
                // At most 64 x 64 tiles: a tiny sprite on a huge rectangle stays cheap.
                const int nx = std::min(64, static_cast<int>(std::ceil(box.width / tw)));
                const int ny = std::min(64, static_cast<int>(std::ceil(box.height / th)));
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i) {
                        // The last tile of a row or column is cut, not squeezed.
                        const float w = std::min(tw, box.width - i * tw);
                        const float h = std::min(th, box.height - j * th);
                        p.DrawRect(Rect(box.x + i * tw, box.y + j * th, w, h), c, tex,
                                   Rect(uv.x, uv.y, uv.width * w / tw, uv.height * h / th));
                    }
                return;
            }
            break;
        default:
            break;
    }
    // A rotated element is drawn as its true quad (corners bottom-left, top-left,
    // top-right, bottom-right); the rectangle paths above stay axis-aligned.
    if (!img.preserveAspect &&
        (std::abs(k[0].x - k[1].x) > 0.01f || std::abs(k[0].y - k[3].y) > 0.01f)) {
        const Color32 col = ToColor32(c.WithAlpha(c.a * p.alpha()));
        p.DrawTriangles({{Vector2(k[0]), {uv.x, uv.y}, col},
                         {Vector2(k[1]), {uv.x, uv.yMax()}, col},
                         {Vector2(k[2]), {uv.xMax(), uv.yMax()}, col},
                         {Vector2(k[3]), {uv.xMax(), uv.y}, col}},
                        {0, 1, 2, 0, 2, 3}, tex);
        return;
    }
    p.DrawRect(box, c, tex, uv);
}

// Paints a layer's graphics; `toPlane` maps world positions onto the painted plane
// (none: they are screen pixels already).
void PaintLayer(UiPainter& p, const UISystem::Layer& l, const Matrix4* toPlane) {
    const float scale = Alive(l.canvas) ? l.canvas->scaleFactor() : 1.0f;
    for (const UISystem::DrawItem& it : l.items) {
        Graphic* g = it.graphic;
        if (!Alive(g) || !g->isActiveAndEnabled()) continue;
        if (auto* m = g->GetComponent<Mask>(); m && m->enabled() && !m->showMaskGraphic) continue;
        const Color c = g->DrawColor();
        if (c.a <= 0.0f) continue;
        auto k = RectTransformUtil::WorldCorners(g->transform());
        if (toPlane)
            for (Vector3& corner : k)
                corner = Vector3(*toPlane * Vector4(corner, 1.0f));
        // The bounds of its corners on the plane (the screen rectangle on screen).
        const Vector2 lo = glm::min(glm::min(Vector2(k[0]), Vector2(k[1])),
                                    glm::min(Vector2(k[2]), Vector2(k[3])));
        const Vector2 hi = glm::max(glm::max(Vector2(k[0]), Vector2(k[1])),
                                    glm::max(Vector2(k[2]), Vector2(k[3])));
        const Rect r(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        const bool clipped = it.clipped && !toPlane;
        if (clipped) p.PushClip(ToRect(it.clip));
        if (auto* img = dynamic_cast<Image*>(g)) {
            PaintImage(p, *img, r, k, c, scale);
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            const Texture* tex = raw->shownTexture();
            const Vector4& uv = raw->uvRect;
            p.DrawRect(r, c, tex, Rect(uv.x, uv.y, uv.z, uv.w));
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            TextStyle style;
            style.size = std::clamp(static_cast<int>(text->fontSize * scale + 0.5f), 4, 256);
            style.color = c;
            style.alignment = static_cast<TextAlign>(text->alignment);
            style.lineSpacing = text->lineSpacing;
            p.DrawText(text->text, style, r);
        } else {
            p.DrawRect(r, c);
        }
        if (clipped) p.PopClip();
    }
}

}  // namespace

void UISystem::PaintUi(UiPainter& p) {
    UpdateLayout();
    for (const Layer& l : layers_)
        if (!IsWorldSpace(l)) PaintLayer(p, l, nullptr);
}

void UISystem::PaintWorldUi(std::vector<WorldUiPanel>& panels) {
    // Layers as last laid out (PaintUi has just done it this frame).
    for (const Layer& l : layers_) {
        if (!IsWorldSpace(l)) continue;
        Canvas* root = l.canvas->rootCanvas();
        const Transform* t = root->transform();
        WorldUiPanel& panel = panels.emplace_back();
        panel.position = t->position();
        panel.rotation = t->rotation();
        panel.scale = t->lossyScale();
        panel.faceCamera = root->faceCamera;
        panel.layer = root->gameObject()->layer();
        // The plane is the canvas's own: unscaled units around its pivot.
        const Matrix4 toPlane =
            glm::inverse(glm::translate(Matrix4(1.0f), panel.position) *
                         glm::mat4_cast(panel.rotation) * glm::scale(Matrix4(1.0f), panel.scale));
        PaintLayer(panel.painter, l, &toPlane);
    }
}

}  // namespace engine
