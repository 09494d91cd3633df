/*
 * Makes an OpenGL 3.3 core context on a hidden 16x16 SDL window and tears it down again.
 * CreateHidden starts SDL video if needed, sets the context attributes, then makes the window and
 * the context on it. The destructor undoes whatever part of that was reached, so the failure exits
 * only have to return.
 */
#include "engine/render/gl_context.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {
// Starts SDL video for an offscreen context: SDL's "offscreen" driver unless the
// environment picks one, falling back to the platform default.
bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) {
        // Copied because setting the hint again may free the string SDL returned.
        const char* before = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const std::string saved = before ? before : "";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // The hint is read at start-up only; later windows get the normal driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, saved.c_str());
        if (ok) return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("no video system for offscreen drawing: {}", SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<GlContext> GlContext::CreateHidden() {
    // Has to be read before StartVideo, which changes the answer. Video that was already running
    // is left running by the destructor.
    const bool wasInit = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!StartVideo()) return nullptr;
    std::unique_ptr<GlContext> c(new GlContext());
    c->ownsVideo_ = !wasInit;
    // SDL uses these when it makes the window and the context, so they are set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    c->window_ =
        SDL_CreateWindow("railshot-offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c->window_) {
        Log::Error("cannot create a hidden window for offscreen drawing: {}", SDL_GetError());
        return nullptr;
    }
    c->context_ = SDL_GL_CreateContext(c->window_);
    if (!c->context_) {
        Log::Error("cannot create an offscreen OpenGL 3.3 context: {}", SDL_GetError());
        return nullptr;
    }
    return c;
}

GlContext::~GlContext() {
    // Reverse order of creation: the context goes before its window, and video last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

}  // namespace engine
