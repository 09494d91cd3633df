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

#include "engine/core/color.h"
#include "engine/core/engine_system.h"
#include "engine/render/bitmap.h"
#include "engine/render/debug_line.h"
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
struct WorldUiPanel;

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
    // Debug drawing of colliders, casts, paths and cameras (F4 in a window); the
    // modules that know those things queue their lines while it is on.
    bool showDebug = false;
    // A world-space line for the next drawn frame, over everything (debug drawing).
    void DrawDebugLine(const Vector3& from, const Vector3& to, const Color& color);
    size_t debugLineCount() const { return debugLines_.size(); }
    void OnEndFrame() override;

    // Writes a PNG of the next drawn frame (and asks the engine to draw it).
    void RequestScreenshot(std::filesystem::path file);
    // Whether the last requested screenshot was written.
    bool lastScreenshotWritten() const { return lastShotOk_; }
    // Keeps the pixels of the next frame the engine draws (and asks it to draw one);
    // read them with capturedFrame() after the step.
    void RequestCapture();
    const Bitmap& capturedFrame() const { return captured_; }
    // Draws the current state now and answers the picture; empty when there is no
    // GL context. For tests and tools.
    Bitmap RenderNow();
    // False once making a GL context has failed (drawing is then skipped).
    bool available() const { return !glFailed_; }
    const FrameStats& lastFrameStats() const { return stats_; }
    // Render textures that hold GPU buffers now (freed a frame after their release).
    size_t renderTargetCount() const;
    // Waits until the GPU has finished the frames drawn so far (benchmarks).
    void Finish();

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
    std::vector<DebugLine3D> debugLines_;
    std::unique_ptr<UiPainter> painter_;
    std::vector<WorldUiPanel> worldPanels_;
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
    bool captureRequested_ = false;
    Bitmap captured_;
    FrameStats stats_;
};

}  // namespace engine
