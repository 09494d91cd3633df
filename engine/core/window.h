#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, portrait 540 x 960 by
// default, resizable, F11 toggles full screen. Works under SDL_VIDEODRIVER=offscreen.
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

class Window {
  public:
    // None (with the SDL error logged) when no window can be made.
    static std::unique_ptr<Window> Create(const std::string& title, int width, int height,
                                          bool fullscreen);
    // Starts the video system and answers why no one would see a window, or none when a
    // display answers: the system did not start, or it fell back to a driver that draws
    // off screen (as SDL does when the display named by DISPLAY does not answer).
    static std::optional<std::string> WhyNoVisibleWindow();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    int width() const;  // drawable pixels
    int height() const;
    void ToggleFullscreen();
    // Clears to the given colour; used while no renderer draws the frame.
    void Clear(float r, float g, float b);
    void Present();
    // A renderer took over drawing: the engine stops clearing on its own.
    bool rendererAttached = false;

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine
