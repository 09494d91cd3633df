#pragma once
// The offscreen framebuffer a frame is drawn into (colour, depth and stencil), read
// back for screenshots and copied to the window. Private.
#include <epoxy/gl.h>

#include "engine/render/bitmap.h"

namespace engine {

class GlFrameTarget {
  public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // (Re)makes the buffers at this size; false (logged) when incomplete.
    bool Ensure(int width, int height);
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }
    Bitmap Read() const;  // opaque RGBA, top row first
    void BlitToDefault(int windowWidth, int windowHeight) const;
    void Release();
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
