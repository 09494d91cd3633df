/*
 * Finds a canvas's place among nested canvases and fits root canvases to the screen. The root,
 * sorting and scale lookups build on Of(), which climbs the object tree, so disabled canvases
 * above are passed over. FitScreen takes its scale from scaleFactor, which asks the root's
 * CanvasScaler. Enabling and disabling add the canvas to the current UI system and remove it
 * again.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Canvas)
RAILSHOT_REGISTER_COMPONENT(CanvasScaler)

Canvas* Canvas::Of(const GameObject* g) {
    for (; g; g = g->parentObject())
        for (const auto& c : g->components())
            if (!c->IsDestroyed())
                if (auto* canvas = ComponentAs<Canvas>(c.get()); canvas && canvas->enabled())
                    return canvas;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const GameObject* p = gameObject() ? gameObject()->parentObject() : nullptr;
    return Of(p) == nullptr;
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    // Starts at the parent, since Of() on the canvas's own object could find the same canvas again
    // and never end.
    while (Canvas* up = Of(c->gameObject()->parentObject()))
        c = up;
    return c;
}

Canvas* Canvas::sortingCanvas() {
    Canvas* c = this;
    // Ends at the nearest canvas with its own order or, failing that, at the root.
    while (!c->overrideSorting) {
        Canvas* up = Of(c->gameObject()->parentObject());
        if (!up) break;
        c = up;
    }
    return c;
}

float Canvas::scaleFactor() {
    Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1.0f;
    const auto* scaler = root->GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ComputeScale(Input::screenSize()) : 1.0f;
}

Vector2 Canvas::size() {
    return RectTransformUtil::Size(transform());
}

void Canvas::FitScreen(Vector2 screen) {
    Transform* t = transform();
    if (renderMode == RenderMode::WorldSpace) {
        // In the world the transform places the canvas, not its rectangle.
        t->EnsureRect().anchoredPosition =
            Vector2(t->localPosition()) - RectTransformUtil::AnchorReference(t);
        return;
    }
    const float s = scaleFactor();
    RectData& r = t->EnsureRect();
    r.anchorMin = r.anchorMax = Vector2(0.0f);
    r.pivot = Vector2(0.5f);
    // With both anchors on one point, sizeDelta is the whole size: a 540 x 960 screen at scale 0.5
    // gives 1080 x 1920 units.
    r.sizeDelta = screen / s;
    const Transform* parent = t->parent();
    const Vector3 ps = parent ? parent->lossyScale() : Vector3(1.0f);
    // Divides out the parent's scale so the canvas ends up at `s` in the world; an axis where the
    // parent's scale is zero takes `s` undivided.
    const Vector3 scale(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s,
                        ps.z != 0 ? s / ps.z : s);
    if (t->localScale() != scale) t->SetLocalScale(scale);
    const Vector3 world(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    if (t->position() != world) t->SetPosition(world);
    // Must follow SetPosition, as it copies the local position that results from it.
    r.anchoredPosition = Vector2(t->localPosition());
    RectTransformUtil::Sync(t);
}

void Canvas::Awake() {
    transform()->EnsureRect();
}

void Canvas::OnEnable() {
    if (auto* ui = UISystem::Current()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = UISystem::Current()) ui->RemoveCanvas(this);
}

void Canvas::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("sortingOrder", sortingOrder)("overrideSorting", overrideSorting)("renderMode", renderMode)(
        "faceCamera", faceCamera);
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
    // Returns before the cache, so the cache key needs neither the mode nor this factor. A factor
    // of zero or less counts as 1.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Asked several times a frame and the inputs rarely change: the logarithms run only
    // when the screen or the settings did.
    if (cached_ && screen == cachedScreen_ && referenceResolution == cachedReference_ &&
        matchWidthOrHeight == cachedMatch_)
        return cachedScale_;
    // Blending logarithms weighs doubling and halving equally. For a 1080 x 1920 reference, a 2160
    // x 1920 screen and match 0.5, logW is 1 and logH is 0, so the scale is 2^0.5, about 1.41.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    cachedScale_ = std::pow(2.0f, logW + (logH - logW) * m);
    cachedScreen_ = screen;
    cachedReference_ = referenceResolution;
    cachedMatch_ = matchWidthOrHeight;
    cached_ = true;
    return cachedScale_;
}

void CanvasScaler::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("uiScaleMode", uiScaleMode)("referenceResolution", referenceResolution)(
        "matchWidthOrHeight", matchWidthOrHeight)("scaleFactor", scaleFactor);
}

}  // namespace engine
