/*
 * Paints a text label at a screen anchor or over a followed object. Enabling it registers it as a
 * UI layer, so RenderSystem calls PaintUi for each drawn frame; that gets its rectangle from
 * ScreenBox, loads the font if its name changed, then records background and text.
 */
#include "engine/render/screen_label.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(ScreenLabel);

// The box is centred on the pivot: on a 1280x720 screen, anchor (0.5, 1) with offset (0, -40)
// gives (640, 680), and a 200x50 label starts at (540, 655). When following, the anchor is not
// used. On false, out is left untouched.
bool ScreenLabel::ScreenBox(Rect& out) const {
    const Vector2 screen = Camera::ScreenSize();
    Vector2 pivot = anchor * screen + offset;
    if (follow) {
        Camera* cam = Camera::main();
        if (!cam) return false;
        const Vector3 s = cam->WorldToScreenPoint(follow->position() + worldOffset);
        // A point behind the camera still projects to some screen position, so without this test
        // the label would appear for objects out of view.
        if (s.z <= cam->nearClipPlane) return false;
        pivot = Vector2(s) + offset;
    }
    out = Rect(pivot.x - size.x * 0.5f, pivot.y - size.y * 0.5f, size.x, size.y);
    return true;
}

void ScreenLabel::PaintUi(UiPainter& p) {
    Rect box;
    if (text.empty() || !ScreenBox(box)) return;
    // The name is stored before loading, so a font that cannot be found is not looked up again on
    // every frame.
    if (font != loadedName_) {
        loadedName_ = font;
        loaded_ = font.empty() ? nullptr : Resources::Load<Font>(font);
    }
    TextStyle style;
    style.font = loaded_;
    style.size = fontSize;
    style.color = color;
    style.alignment = alignment;
    if (background.a > 0.0f) {
        const TextLayout measured = LayoutText(text, style, box);
        // Splits the alignment into a 3x3 grid: value 5 gives column 2 and row 1, so right-aligned
        // at mid-height. The background must follow the same placement as the text to stay behind
        // it.
        const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
        const float w = measured.size.x, h = measured.size.y;
        const float x = column == 0   ? box.x
                        : column == 1 ? box.center().x - w * 0.5f
                                      : box.xMax() - w;
        const float y = row == 0 ? box.yMax() - h : row == 1 ? box.center().y - h * 0.5f : box.y;
        p.DrawRect(Rect(x - padding, y - padding, w + padding * 2, h + padding * 2), background);
    }
    p.DrawText(text, style, box);
}

void ScreenLabel::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("text", text)("fontSize", fontSize)("color", color)("alignment", alignment)("anchor", anchor)(
        "offset", offset)("size", size)("background", background)("padding", padding)(
        "sortOrder", sortOrder)("font", font)("follow", follow)("worldOffset", worldOffset);
}

void ScreenLabel::OnEnable() {
    if (auto* rs = RenderSystem::Current()) rs->AddUiLayer(this);
}

void ScreenLabel::OnDisable() {
    if (auto* rs = RenderSystem::Current()) rs->RemoveUiLayer(this);
}

}  // namespace engine
