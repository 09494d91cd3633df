/*
 * Opens an SDL window with an OpenGL context and can tell beforehand whether anyone would see it.
 * Create fills the object step by step, so a failure part way leaves the destructor to release
 * what was made. The other methods work on the window handle and need a successful Create first.
 */
#include "engine/core/window.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

std::optional<std::string> Window::WhyNoVisibleWindow() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Used only in the messages. DISPLAY wins over WAYLAND_DISPLAY, and an empty variable counts
    // as unset.
    const std::string named = display && *display   ? std::string("DISPLAY=") + display
                              : wayland && *wayland ? std::string("WAYLAND_DISPLAY=") + wayland
                                                    : std::string("no display named");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return "the video system did not start (" + named + "): " + SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy") {
        // Shut down again so that a later Create starts the video system afresh. When a display
        // answers it stays running, and Create skips that step.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        // Tells a driver chosen through the environment from one SDL fell back to.
        if (asked && name == asked)
            return "SDL_VIDEODRIVER=" + std::string(name) + " shows nothing (" + named + ")";
        return "no display answers (" + named + "): the video system fell back to its \"" +
               std::string(name) + "\" driver";
    }
    return std::nullopt;
}

std::unique_ptr<Window> Window::Create(const std::string& title, int width, int height,
                                       bool fullscreen) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("cannot start the video system: {}", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->window_) {
        Log::Error("cannot create a {}x{} window: {}", width, height, SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Error("cannot create an OpenGL 3.3 context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);  // vertical sync paces the loop at the display's rate
    w->fullscreen_ = fullscreen;
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for. Either may be null after a failed
    // Create.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

int Window::width() const {
    int w = 0, h = 0;
    // Drawable pixels can outnumber window units on a high-DPI display: 540 units at a factor of 2
    // give 1080.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Clear(float r, float g, float b) {
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    // Looked up once, on the first call, and kept for the process; the context must exist by then.
    static auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    static auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    if (!clearColor || !clear) return;
    clearColor(r, g, b, 1.0f);
    clear(0x00004000u | 0x00000100u);  // colour and depth buffers
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
