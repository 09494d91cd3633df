#pragma once
// The GPU side of render textures: a framebuffer per texture (colour texture plus
// depth and stencil), made on first use, remade on a resize, freed once the texture
// is released or gone. Needs the GL context current. Private to the render module.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/render_texture.h"

namespace engine {

class RenderTargetPool {
  public:
    RenderTargetPool() = default;
    RenderTargetPool(const RenderTargetPool&) = delete;
    RenderTargetPool& operator=(const RenderTargetPool&) = delete;

    // Binds the texture's framebuffer for drawing; false when it cannot be drawn into
    // (released, or the buffers could not be made).
    bool Bind(const RenderTexture& texture);
    // The colour texture to sample: its picture, or a transparent pixel when it has
    // none (never drawn, released).
    GLuint Colour(const RenderTexture& texture);
    // Frees the buffers of textures released or gone.
    void Sweep();
    void Clear();
    size_t count() const { return targets_.size(); }

  private:
    struct Target {
        std::weak_ptr<RenderTexture::Life> life;
        GLuint fbo = 0, colour = 0, depth = 0;
        uint64_t version = 0;
    };
    Target* Ensure(const RenderTexture& texture);
    static void Free(Target& t);

    std::unordered_map<uint64_t, Target> targets_;
    GLuint empty_ = 0;
};

}  // namespace engine
