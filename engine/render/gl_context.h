#pragma once
// A hidden OpenGL 3.3 core context for drawing without a window (headless
// screenshots). Private to the render module.
#include <memory>

struct SDL_Window;

namespace engine {

class GlContext {
  public:
    // None (logged once per reason) when no context can be made.
    static std::unique_ptr<GlContext> CreateHidden();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    void MakeCurrent();

  private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
};

}  // namespace engine
