#pragma once
// Drawing, as the engine's system at order 900: every frame with a window, and
// headless when asked (Engine::RequestRender, a screenshot). Cameras draw by depth,
// then the UI layers by sort order. Without a window it makes its own hidden
// OpenGL 3.3 context (SDL's offscreen video driver unless SDL_VIDEODRIVER says
// otherwise). F12 in a window saves a screenshot into the data folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/render/bitmap.h"
#include "engine/render/frame_stats.h"

namespace engine {

class Camera;
class Renderer;
class Light;
class RenderSettings;
class Outline;
class UiLayer;
class UiPainter;
class GlContext;
class GlFrameTarget;
class FrameRenderer;
class StaticBatcher;

class RenderSystem final : public EngineSystem {
  public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // The current engine's render system, or none.
    static RenderSystem* Current();

    // Registries, kept by the components' enable and disable hooks.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void AddRenderer(Renderer* renderer);
    void RemoveRenderer(Renderer* renderer);
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    const std::vector<Light*>& lights() const { return lights_; }
    void AddSettings(RenderSettings* settings);
    void RemoveSettings(RenderSettings* settings);
    const std::vector<RenderSettings*>& settings() const { return settings_; }
    void AddOutline(Outline* outline);
    void RemoveOutline(Outline* outline);
    // Screen-space layers (the UI toolkit's canvases), painted after the cameras.
    void AddUiLayer(UiLayer* layer);
    void RemoveUiLayer(UiLayer* layer);
    const std::vector<UiLayer*>& uiLayers() const { return uiLayers_; }

    // The frame-time and draw-call overlay (F3 in a window).
    bool showStats = false;

    // Writes a PNG of the next drawn frame (and asks the engine to draw it).
    void RequestScreenshot(std::filesystem::path file);
    // Whether the last requested screenshot was written.
    bool lastScreenshotWritten() const { return lastShotOk_; }
    // Draws the current state now and answers the picture; empty when there is no
    // GL context. For tests and tools.
    Bitmap RenderNow();
    // False once making a GL context has failed (drawing is then skipped).
    bool available() const { return !glFailed_; }
    const FrameStats& lastFrameStats() const { return stats_; }

    void OnRender() override;
    void OnShutdown() override;

  private:
    bool EnsureGl();
    void DrawFrame(bool capture);
    void PaintStats(UiPainter& p, const FrameStats& last);

    Engine& engine_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<Outline*> outlines_;
    std::vector<UiLayer*> uiLayers_;
    std::unique_ptr<UiPainter> painter_;
    float smoothedFrame_ = 1.0f / 60.0f;

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlFrameTarget> target_;
    std::unique_ptr<FrameRenderer> frame_;
    std::unique_ptr<StaticBatcher> batcher_;
    bool glReady_ = false;
    bool glFailed_ = false;
    int64_t frameIndex_ = 0;
    std::optional<std::filesystem::path> pendingShot_;
    bool lastShotOk_ = false;
    Bitmap captured_;
    FrameStats stats_;
};

}  // namespace engine
