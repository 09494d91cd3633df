/*
 * Keeps one framebuffer with a colour and a depth-stencil renderbuffer, and copies its picture to
 * memory or to the window. Ensure has to succeed before there is a picture to copy. It rebuilds
 * only when the size changes, and a failed build leaves everything zero, so the next call tries
 * again.
 */
#include "engine/render/gl_frame_target.h"

#include <cstring>

#include "engine/core/log.h"

namespace engine {

// Deletes no GL objects; Release does that and needs the context current.
GlFrameTarget::~GlFrameTarget() = default;

void GlFrameTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names turn a second Release into a no-op and make the next Ensure rebuild.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool GlFrameTarget::Ensure(int width, int height) {
    if (fbo_ && width == width_ && height == height_) return true;
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("cannot make a {}x{} frame buffer", width, height);
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

Bitmap GlFrameTarget::Read() const {
    Bitmap img;
    if (!fbo_) return img;
    img.width = width_;
    img.height = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
    // comes from raw row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&img.rgba[y * row], &raw[(height_ - 1 - y) * row], row);
    // Alpha is every fourth byte, starting at 3. Drawing may have left other values there.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

void GlFrameTarget::BlitToDefault(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // An enabled scissor box would clip the blit as well.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
