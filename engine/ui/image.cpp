/*
 * Sizing and fill control for sprite images, and the choice of texture for raw images.
 */
#include "engine/ui/image.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Image)
RAILSHOT_REGISTER_COMPONENT(RawImage)

void Image::SetFillAmount(float amount) {
    // Code that writes `fillAmount` directly bypasses this clamp.
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // At 50 pixels per unit the scale is 2, so a 64-pixel sprite becomes 128 wide. A zero or
    // negative density falls back to 1 and avoids the division.
    const float scale = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
    RectTransformUtil::SetSize(transform(), sprite->rect.size() * scale);
}

void Image::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("sprite", sprite)("imageType", type)("fillMethod", fillMethod)("fillOrigin", fillOrigin)(
        "fillAmount", fillAmount)("fillClockwise", fillClockwise)("preserveAspect", preserveAspect);
}

const Texture* RawImage::shownTexture() const {
    if (const Camera* c = camera.Get()) return c->targetTexture.get();
    if (runtimeTexture) return runtimeTexture.get();
    if (texture.empty()) return nullptr;
    // The returned raw pointer owns nothing; it relies on the cache to keep the texture alive.
    return Resources::Load<Texture>(texture).get();  // cached by the resources
}

void RawImage::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("texture", texture)("uvRect", uvRect)("camera", camera);
}

}  // namespace engine
