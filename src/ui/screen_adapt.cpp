/*
 * Fits the interface to the screen and drives a few display helpers that work independently of
 * each other. SafeArea and CanvasScalerAdjust do their work once at the start, while RawImageMove
 * scrolls each frame and UGUIHUD follows its target on each physics step. The overlay of
 * WaittingDialog is shared through one static reference: Show reuses or builds it, Hide fades it
 * out, and the end of that fade destroys it.
 */
#include "src/ui/screen_adapt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "src/platform/orlo_utils.h"

namespace game {

using engine::RectTransformUtil;
using engine::Vector2;
using engine::Vector3;

RAILSHOT_REGISTER_COMPONENT(SafeArea)
RAILSHOT_REGISTER_COMPONENT(CanvasScalerAdjust)
RAILSHOT_REGISTER_COMPONENT(RawImageMove)
RAILSHOT_REGISTER_COMPONENT(WaittingDialog)
RAILSHOT_REGISTER_COMPONENT(UGUIHUD)

void SafeArea::Start() {
    const float screen = engine::Input::screenSize().y;
    const float safe = safeAreaHeight < 0 ? screen : safeAreaHeight;
    // The safe area is taken to be centred, so half of the missing height lies at the top. A
    // screen of 2400 with a safe height of 2280 gives h = 60 and d = 37.
    const float h = (screen - safe) / 2.0f;
    const float d = h > 0 ? h - 23.0f : h;
    if (d == 0) return;
    // The top offset drops by d; the bottom edge stays.
    engine::RectData& r = transform()->EnsureRect();
    RectTransformUtil::Sync(transform());
    // Shrinking works around the pivot and moves both edges, so the shift after it puts the bottom
    // back. With d = 37 and a pivot of 0.5 each edge first moves 18.5 inwards; moving down by 18.5
    // restores the bottom and leaves the top 37 lower.
    r.sizeDelta.y -= d;
    r.anchoredPosition.y -= d * r.pivot.y;
    RectTransformUtil::Sync(transform());
}

void CanvasScalerAdjust::Awake() {
    transform()->SetLocalScale(Vector3(Scale));
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::main();
    // A Scale of 0 would be a divisor below, so the camera and the rectangle are left alone then.
    if (!cam || Scale == 0) return;
    // The distance between two opposite viewport corners is the visible width and height in world
    // units at the camera's current size.
    auto measure = [cam] {
        const Vector3 a =
            cam->ViewportToWorldPoint({1, 1, 0}) - cam->ViewportToWorldPoint({0, 0, 0});
        return Vector2(a.x, a.y);
    };
    // Visible extent for one unit of orthographic size, in scaled units; it depends on the
    // screen's shape and not on the current size.
    const Vector2 ratio = measure() / (cam->orthographicSize * Scale);
    // The larger of the two sizes is the smallest that shows both minimums. With Scale 1 and a
    // ratio of (0.9, 2) the width needs 10.8 / 0.9 = 12 and the height 19.2 / 2 = 9.6, so 12 is
    // used and 10.8 by 24 units are visible.
    if (ratio.x > 0 && ratio.y > 0)
        cam->orthographicSize = std::max(MinWidth / ratio.x, MinHeight / ratio.y);
    // Measured again because the camera size may just have changed. Dividing by Scale makes up for
    // the local scale set above, so the scaled rectangle covers the view up to rounding.
    const Vector2 v = measure() / Scale;
    RectTransformUtil::SetSize(transform(), {std::round(v.x), std::round(v.y)});
}

void CanvasScalerAdjust::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("Scale", Scale)("MinWidth", MinWidth)("MinHeight", MinHeight);
}

void RawImageMove::Start() {
    auto* raw = GetComponent<engine::RawImage>();
    const Vector2 size = RectTransformUtil::Size(transform());
    if (NeedSelfAdaption && raw) {
        auto tex = engine::LoadSprite(raw->texture);
        const Vector2 px = tex ? tex->textureSize : Vector2(0.0f);
        // Texture repeats across the rectangle: 1000 wide over a texture of 250 gives 4, so the
        // picture tiles instead of stretching. An unknown texture size falls back to 1.
        width = px.x > 0 ? size.x / px.x : 1.0f;
        heigth = px.y > 0 ? size.y / px.y : 1.0f;
    } else {
        heigth = 1.0f;
        width = size.x / 8.0f;
    }
}

void RawImageMove::Update() {
    if (!NeedSelfAdaption) {
        // Taken from the current size each frame, so the tiling follows a rectangle that is
        // resized later.
        if (!first_) width = RectTransformUtil::Size(transform()).x / 10.0f;
        first_ = false;
    }
    auto* raw = GetComponent<engine::RawImage>();
    if (!raw || !NeedMoveUV) return;
    const float dt = engine::Time::deltaTime();
    // VerticalSpeed moves the x coordinate and HorizontalSpeed the y coordinate; positive values
    // lower them.
    raw->uvRect = {raw->uvRect.x - dt * VerticalSpeed, raw->uvRect.y - dt * HorizontalSpeed, width,
                   heigth};
}

void RawImageMove::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("NeedSelfAdaption", NeedSelfAdaption)("NeedMoveUV", NeedMoveUV)(
        "VerticalSpeed", VerticalSpeed)("HorizontalSpeed", HorizontalSpeed);
}

namespace {
// The parts are joined as they are, so a folder must end in a slash.
std::shared_ptr<engine::Sprite> Under(const char* folder, const std::string& name) {
    return engine::LoadSprite(std::string(folder) + name);
}
}  // namespace

std::shared_ptr<engine::Sprite> UGUITexture::Getexture(const std::string& n) {
    return Under("UI/Texture/", n);
}
std::shared_ptr<engine::Sprite> UGUITexture::GetFlagTexture(const std::string& n) {
    return Under("UI/Textures/Flag/", n);
}
std::shared_ptr<engine::Sprite> UGUITexture::GetLineTexture(const std::string& n) {
    return Under("UI/Texture/Line/", n);
}
std::shared_ptr<engine::Sprite> UGUITexture::GetPenTexture(const std::string& n) {
    return Under("UI/Texture/Pen/", n);
}

void WaittingDialog::Show() {
    if (WaittingDialog* d = sInstance.Get()) {
        // An overlay that is already fading out is brought back from the alpha it has reached, and
        // no second one is built.
        d->Fade(1.0f, false);
        return;
    }
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas_Top");
    engine::GameObject* go = OrloUtils::InstantiateDump("Prefabs/WaittingDialog",
                                                        canvas ? canvas->transform() : nullptr);
    // No Fade call is needed here: Awake of the component registers the instance and starts the
    // fade-in.
    if (go && !go->GetComponent<WaittingDialog>()) go->AddComponent<WaittingDialog>();
}

void WaittingDialog::Hide() {
    if (WaittingDialog* d = sInstance.Get()) d->Fade(0.0f, true);
}

void WaittingDialog::Awake() {
    sInstance = this;
    auto* g = GetComponent<engine::CanvasGroup>();
    mCanvasGroup.Reset(g ? g : gameObject()->AddComponent<engine::CanvasGroup>());
    // Fade starts from the current alpha, so this has to come first for the overlay to appear
    // gradually.
    mCanvasGroup->alpha = 0;
    Fade(1.0f, false);
}

void WaittingDialog::Fade(float to, bool destroyAfter) {
    engine::Ref<engine::CanvasGroup> g = mCanvasGroup;
    if (!g) return;
    // The running tween goes before the alpha is read, so that two tweens never write it in turn.
    // A Hide at alpha 0.4 then runs from 0.4 to 0 and stands at 0.2 halfway.
    UITweens::Kill(this);
    const float from = g->alpha;
    engine::Ref<engine::GameObject> go(gameObject());
    UITweens::Start({this, 0.3f, 0.0f, Ease::Linear, true,
                     [g, from, to](float f) {
                         if (auto* x = g.Get()) x->alpha = from + (to - from) * f;
                     },
                     [go, destroyAfter] {
                         if (!destroyAfter) return;
                         // Cleared before the destruction, so a Show that follows at once builds a
                         // new overlay instead of reviving this one.
                         sInstance.Reset();
                         if (engine::GameObject* o = go.Get()) engine::Destroy(o);
                     },
                     engine::Ref<engine::Object>(this)});
}

void WaittingDialog::OnDestroy() {
    // A newer overlay may have registered itself by now, and its reference must survive.
    if (sInstance.Get() == this) sInstance.Reset();
}

void UGUIHUD::SuperOnAwake() {
    Rect_HUDUI.Reset(transform());
    if (engine::GameObject* c = engine::GameObject::Find("Canvas")) sCanvas.Reset(c->transform());
}

void UGUIHUD::UpdatePoint() {
    engine::Transform* target = Tager.Get();
    engine::Transform* self = Rect_HUDUI.Get();
    if (!target || !self) return;
    if (!target->gameObject()->activeInHierarchy()) {
        for (engine::Transform* c : transform()->Children())
            c->gameObject()->SetActive(false);
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 vp = cam->WorldToViewportPoint(target->position());
    const Vector2 canvas = sCanvas ? RectTransformUtil::Size(sCanvas.Get()) : Vector2(0.0f);
    // Viewport fractions become canvas units: (0.5, 0.25) on 1080 by 1920 gives (540, 480). They
    // count from the corner at viewport (0, 0), so the element is expected to be anchored there.
    // Without a canvas the result is (0, 0).
    ObjPos = {vp.x * canvas.x, vp.y * canvas.y};
    // The canvas must be wider than both margins together, because std::clamp needs its lower
    // bound not to exceed the upper. A margin of 100 on a width of 1080 keeps x within 100 to 980.
    if (v2_KeepInside.x > 0 && canvas.x > 2 * v2_KeepInside.x)
        ObjPos.x = std::clamp(ObjPos.x, v2_KeepInside.x, canvas.x - v2_KeepInside.x);
    if (v2_KeepInside.y > 0 && canvas.y > 2 * v2_KeepInside.y)
        ObjPos.y = std::clamp(ObjPos.y, v2_KeepInside.y, canvas.y - v2_KeepInside.y);
    const Vector2 cur = RectTransformUtil::GetAnchoredPosition(self);
    // Share of the remaining distance covered in this step: 0.4 for a delta of 0.02 s. The cap of
    // 1 keeps a long step from overshooting the target.
    const float k = std::min(20.0f * engine::Time::deltaTime(), 1.0f);
    RectTransformUtil::SetAnchoredPosition(self, cur + (ObjPos - cur) * k);
}

}  // namespace game
