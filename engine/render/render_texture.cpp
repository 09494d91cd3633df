/*
 * Creates, resizes and releases textures that cameras draw into, and reads them from JSON. Sizes
 * are checked before anything changes, so a refused one leaves the object as it was. Nothing here
 * calls the GPU: Release only sets a flag in the shared Life, which RenderTargetPool acts on.
 */
#include "engine/render/render_texture.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine {

bool RenderTexture::ValidSize(int width, int height, const std::string& name) {
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) return true;
    Log::Error("render texture \"{}\": size {}x{} refused (sides are 1..{} pixels)", name, width,
               height, kMaxSide);
    return false;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, std::string name) {
    if (!ValidSize(width, height, name)) return nullptr;
    return std::make_shared<RenderTexture>(Key{}, std::move(name), width, height);
}

// The base class gets a single transparent pixel, since the picture itself exists only on the GPU;
// SetSize then gives the real size.
RenderTexture::RenderTexture(Key, std::string name, int width, int height)
    : Texture(std::move(name), Bitmap{1, 1, {0, 0, 0, 0}}) {
    // A camera's picture is sampled across its size: no mip levels, no wrapping.
    mipmaps = false;
    wrapMode = WrapMode::Clamp;
    SetSize(width, height);
}

bool RenderTexture::Resize(int width, int height) {
    if (!ValidSize(width, height, name())) return false;
    // An equal size counts as success but skips SetSize.
    if (width != this->width() || height != this->height()) SetSize(width, height);
    return true;
}

void RenderTexture::Release() {
    life_->released = true;
}

namespace detail {
// Null means no texture and is valid. A wrong shape clears ok, while a size out of range is
// reported through ctx and leaves ok true.
std::shared_ptr<RenderTexture> ReadRenderTextureField(const Json& j, ReadContext& ctx, bool& ok) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || !j.contains("width") || !j.contains("height") ||
        !j["width"].is_number_integer() || !j["height"].is_number_integer()) {
        ok = false;
        return nullptr;
    }
    const int w = j["width"].get<int>(), h = j["height"].get<int>();
    if (w < 1 || h < 1 || w > RenderTexture::kMaxSide || h > RenderTexture::kMaxSide) {
        ctx.Error(
            Format("size {}x{} refused (sides are 1..{} pixels)", w, h, RenderTexture::kMaxSide));
        return nullptr;
    }
    std::string name = ctx.file.empty() ? "RenderTexture" : ctx.file + "#" + ctx.PathText();
    return RenderTexture::Create(w, h, std::move(name));
}
}  // namespace detail

}  // namespace engine
