/*
 * Keeps a framebuffer for each render texture, keyed by the texture's serial, and rebuilds it when
 * the texture's version differs from the stored one. Bind, for drawing, and Colour, for sampling,
 * both go through Ensure, so whichever comes first makes the buffers. An entry holds only a weak
 * reference to the texture's Life, which lets Sweep notice textures that are released or gone
 * without keeping them alive.
 */
#include "engine/render/render_target_pool.h"

#include "engine/core/log.h"

namespace engine {

// Zeroing the names makes a second call harmless and makes Ensure treat the entry as unbuilt. The
// map entry itself stays; callers erase it.
void RenderTargetPool::Free(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.colour) glDeleteTextures(1, &t.colour);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.colour = t.depth = 0;
}

RenderTargetPool::Target* RenderTargetPool::Ensure(const RenderTexture& texture) {
    if (texture.released()) return nullptr;
    // Adds an empty entry for a new serial; its fbo of 0 fails the test below and leads to a
    // build. After a failed build the entry remains, so the next call tries again.
    Target& t = targets_[texture.serial()];
    if (t.fbo && t.version == texture.version()) return &t;
    Free(t);
    t.life = texture.life();
    t.version = texture.version();
    const int w = texture.width(), h = texture.height();
    // The caller may have another framebuffer bound when it asks for a texture to sample; without
    // putting it back, its next draws would land in the new one. The texture and renderbuffer
    // bindings are not restored, so bind those after this call.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const bool point = texture.filterMode == FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Until a camera draws, the picture is transparent, not whatever the GPU had.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // The scissor box would limit the clear to part of the picture, so it is switched off and
        // then put back as it was.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        Log::Error("render texture \"{}\": cannot make a {}x{} frame buffer", texture.name(), w, h);
        Free(t);
        return nullptr;
    }
    return &t;
}

bool RenderTargetPool::Bind(const RenderTexture& texture) {
    Target* t = Ensure(texture);
    if (!t) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    // Counts binds, through the shared Life, which is what drawCount() reads.
    ++texture.life()->draws;
    return true;
}

GLuint RenderTargetPool::Colour(const RenderTexture& texture) {
    if (Target* t = Ensure(texture)) return t->colour;
    // One transparent pixel, made on first need and shared by all textures without buffers.
    // Nearest filtering matters: the default minifying filter expects mip levels, and the texture
    // would count as incomplete.
    if (!empty_) {
        const uint8_t clear[4] = {0, 0, 0, 0};
        glGenTextures(1, &empty_);
        glBindTexture(GL_TEXTURE_2D, empty_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return empty_;
}

// Erasing returns the next iterator, so the loop steps forward itself only when it keeps an entry.
void RenderTargetPool::Sweep() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        const auto life = it->second.life.lock();
        if (!life || life->released) {
            Free(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

// The pool can be used again afterwards: with empty_ back at 0, Colour makes its pixel anew.
void RenderTargetPool::Clear() {
    for (auto& [serial, t] : targets_)
        Free(t);
    targets_.clear();
    if (empty_) glDeleteTextures(1, &empty_);
    empty_ = 0;
}

}  // namespace engine
