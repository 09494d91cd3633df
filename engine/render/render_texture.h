#pragma once
// A texture a camera draws into (Camera::targetTexture): colour with alpha plus a
// depth buffer, kept on the GPU only. Show it with a RawImage (its runtimeTexture, or
// its camera field) or on a material: previews of 3D models inside screens, scopes.
//
// Sides are 1..kMaxSide pixels; other sizes are refused with a log line. Release()
// frees it for good while others still hold it: cameras aimed at it stop drawing and
// it shows as transparent. The GPU copy goes when the last holder lets it go.
//
//   auto rt = RenderTexture::Create(512, 512, "ShopPreview");
//   previewCamera->targetTexture = rt;  rawImage->runtimeTexture = rt;
#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {

class RenderTexture final : public Texture {
    struct Key {};

  public:
    static constexpr int kMaxSide = 4096;

    // None (logged with the name and size) when a side is outside 1..kMaxSide.
    static std::shared_ptr<RenderTexture> Create(int width, int height,
                                                 std::string name = "RenderTexture");
    RenderTexture(Key, std::string name, int width, int height);

    // Keeps the old size (and logs) when the new one is refused.
    bool Resize(int width, int height);
    void Release();
    bool released() const { return life_->released; }
    // Frames drawn into it so far (by any camera).
    int64_t drawCount() const { return life_->draws; }

    const RenderTexture* renderTarget() const override { return this; }

    // Shared with the GPU side, which frees its buffers once this is released or gone.
    struct Life {
        bool released = false;
        int64_t draws = 0;
    };
    const std::shared_ptr<Life>& life() const { return life_; }

    static bool ValidSize(int width, int height, const std::string& name);

  private:
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// In content, a camera's own target: {"width": 512, "height": 512} (or null). A
// copied camera gets a texture of its own of the same size, not a share of the old one.
namespace detail {
std::shared_ptr<RenderTexture> ReadRenderTextureField(const Json& j, ReadContext& ctx, bool& ok);
}

template <>
struct FieldTraits<std::shared_ptr<RenderTexture>> {
    static constexpr const char* kKind = "render texture";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        bool ok = true;
        *static_cast<std::shared_ptr<RenderTexture>*>(f) =
            detail::ReadRenderTextureField(j, ctx, ok);
        return ok;
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        const auto& t = *static_cast<const std::shared_ptr<RenderTexture>*>(f);
        j = t ? Json{{"width", t->width()}, {"height", t->height()}} : Json(nullptr);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        const auto& src = *static_cast<const std::shared_ptr<RenderTexture>*>(s);
        *static_cast<std::shared_ptr<RenderTexture>*>(d) =
            src ? RenderTexture::Create(src->width(), src->height(), src->name()) : nullptr;
    }
};

}  // namespace engine
