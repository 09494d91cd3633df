/*
 * Keeps the registries of cameras, renderers, lights, settings, outlines and UI layers, and turns
 * them into one picture per DrawFrame call. OnRender, for the engine's frames, and RenderNow, on
 * demand, both go through DrawFrame: it gets GL ready, gathers a FrameInput, records the UI, draws
 * into an off-screen target, then reads that back or copies it to the window. Requests wait as
 * captureRequested_ and pendingShot_ until a frame takes them. GL objects are made on the first
 * draw and must be released while their context still exists.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_frame_target.h"
#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/static_batcher.h"
#include "engine/render/ui_painter.h"
#include "engine/render/world_ui_panel.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(RenderSystem, 900);

namespace {
// Drops null and repeated items and keeps registration order. DrawFrame depends on that order: the
// first light and the first settings entry win, and ties in depth or sort order fall back to it.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The stamp is local time: eight digits, a dash and six digits, so 15 characters plus the
// terminator fit the 32-byte buffer.
std::filesystem::path ScreenshotName() {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::filesystem::path(Application::persistentDataPath()) / "Screenshots" /
           (std::string("screenshot-") + stamp + ".png");
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), batcher_(std::make_unique<StaticBatcher>()) {}
// Defaulted here and not in the header, because the unique_ptr members need the full types that
// the header only declares.
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::AddCamera(Camera* c) {
    AddOnce(cameras_, c);
}
void RenderSystem::RemoveCamera(Camera* c) {
    std::erase(cameras_, c);
}
void RenderSystem::AddRenderer(Renderer* r) {
    AddOnce(renderers_, r);
}
void RenderSystem::RemoveRenderer(Renderer* r) {
    std::erase(renderers_, r);
}
void RenderSystem::AddLight(Light* l) {
    AddOnce(lights_, l);
}
void RenderSystem::RemoveLight(Light* l) {
    std::erase(lights_, l);
}
void RenderSystem::AddSettings(RenderSettings* s) {
    AddOnce(settings_, s);
}
void RenderSystem::RemoveSettings(RenderSettings* s) {
    std::erase(settings_, s);
}
void RenderSystem::AddOutline(Outline* o) {
    AddOnce(outlines_, o);
}
void RenderSystem::RemoveOutline(Outline* o) {
    std::erase(outlines_, o);
}

void RenderSystem::AddUiLayer(UiLayer* l) {
    AddOnce(uiLayers_, l);
}
void RenderSystem::RemoveUiLayer(UiLayer* l) {
    std::erase(uiLayers_, l);
}

// Only sets a flag; the pixels are in capturedFrame() once OnRender has drawn.
void RenderSystem::RequestCapture() {
    captureRequested_ = true;
    engine_.RequestRender();
}

// Holds one path: a second request before the next drawn frame replaces the first.
void RenderSystem::RequestScreenshot(std::filesystem::path file) {
    pendingShot_ = std::move(file);
    engine_.RequestRender();
}

// Runs the setup on the first draw and answers from flags afterwards. A failure sticks: glFailed_
// is not reset in this class, so later calls return false without trying again. With a window
// context_ stays null, and this code then makes no context current itself.
bool RenderSystem::EnsureGl() {
    if (glReady_) {
        if (context_) context_->MakeCurrent();
        return true;
    }
    if (glFailed_) return false;
    if (!engine_.window()) {
        context_ = GlContext::CreateHidden();
        if (!context_) {
            glFailed_ = true;
            return false;
        }
        // Must come before FrameRenderer::Init, whose shader building needs a current context.
        context_->MakeCurrent();
    }
    target_ = std::make_unique<GlFrameTarget>();
    frame_ = std::make_unique<FrameRenderer>();
    if (!frame_->Init()) {
        Log::Error("drawing is off: the shaders could not be built");
        glFailed_ = true;
        return false;
    }
    glReady_ = true;
    return true;
}

void RenderSystem::DrawFrame(bool capture) {
    if (!EnsureGl()) return;
    const auto started = std::chrono::steady_clock::now();
    Window* window = engine_.window();
    int w = 0, h = 0;
    if (window) {
        w = window->width();
        h = window->height();
    } else {
        const Vector2 s = Input::screenSize();
        w = static_cast<int>(s.x);
        h = static_cast<int>(s.y);
    }
    // Keeps the target at a legal size: a window of 0x0 draws at 1x1, and a width of 10000 is held
    // to 8192.
    w = std::clamp(w, 1, 8192);
    h = std::clamp(h, 1, 8192);
    if (!target_->Ensure(w, h)) return;
    target_->Bind();
    glViewport(0, 0, w, h);
    // glClear obeys the scissor box and the write masks, so state left by the previous frame's
    // drawing could otherwise keep parts of the old depth, stencil or picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    FrameInput in;
    in.width = w;
    in.height = h;
    // Cameras drawing into textures go first, so the screen's cameras and the UI
    // show this frame's pictures; a released texture takes no more drawing.
    for (Camera* c : cameras_)
        if (!c->targetTexture || !c->targetTexture->released()) in.cameras.push_back(c);
    // Texture cameras first, then by depth, with ties in registration order. Screen cameras at
    // depths 0 and -1 and a texture camera at depth 5 draw as 5, -1, 0.
    std::stable_sort(in.cameras.begin(), in.cameras.end(), [](Camera* a, Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        return ta != tb ? ta : a->depth < b->depth;
    });
    const auto batchStart = std::chrono::steady_clock::now();
    std::vector<const Renderer*> outlined;
    for (Outline* o : outlines_) {
        if (!o->visible()) continue;
        auto add = [&](Renderer* r) {
            if (!r->isActiveAndEnabled()) return;
            in.outlines.push_back(OutlineDraw{r, o->width, o->color});
            outlined.push_back(r);
        };
        for (MeshRenderer* r : o->gameObject()->GetComponentsInChildren<MeshRenderer>())
            add(r);
        for (auto* r : o->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>())
            add(r);
    }
    // Must run before Batched() and items() are asked below, as it brings the batches up to date
    // with this frame's renderers.
    batcher_->Update(renderers_, outlined);
    in.renderers.reserve(renderers_.size());
    // A batched static renderer is already drawn through staticItems; listing it here too would
    // draw it twice. Static ones the batcher did not take still go in singly.
    for (Renderer* r : renderers_)
        if (!r->isStatic || !batcher_->Batched(r)) in.renderers.push_back(r);
    // FrameInput points at the batcher's items, debugLines_ and worldPanels_ instead of copying
    // them, so none of these may be changed or freed until frame_->Draw returns.
    in.staticItems = &batcher_->items();
    in.debugLines = &debugLines_;
    const double batchMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - batchStart)
            .count();
    // One light and one environment per frame, each from the first registered entry. Without a
    // light the pointer is null; without settings a default environment is used.
    in.light = lights_.empty() ? nullptr : lights_.front();
    in.environment = settings_.empty() ? LightingEnvironment{} : settings_.front()->environment;
    FrameStats stats;
    stats.prepareMilliseconds = batchMs;

    // UI layers in sort order (stable: equal orders keep their registration order),
    // recorded before the cameras draw: world-space canvases go into their 3D pass.
    if (!painter_) painter_ = std::make_unique<UiPainter>(Vector2(0.0f));
    *painter_ = UiPainter(Vector2(static_cast<float>(w), static_cast<float>(h)));
    // Sorting a copy leaves uiLayers_ in registration order, which the stable sort needs for ties
    // in later frames. It also keeps this loop's iterators valid if painting adds or removes a
    // layer.
    std::vector<UiLayer*> layers = uiLayers_;
    std::stable_sort(layers.begin(), layers.end(),
                     [](UiLayer* a, UiLayer* b) { return a->uiSortOrder() < b->uiSortOrder(); });
    worldPanels_.clear();
    for (UiLayer* l : layers) {
        l->PaintUi(*painter_);
        l->PaintWorldUi(worldPanels_);
    }
    // Recorded after the layers, so the overlay lies on top of them. It shows the previous frame's
    // numbers, since this frame's are not complete until drawing ends.
    if (showStats) PaintStats(*painter_, stats_);
    in.worldUi = &worldPanels_;

    frame_->Draw(in, ++frameIndex_, stats);
    frame_->DrawUi(*painter_, w, h, stats);

    // Taken before the read-back, the PNG and the copy to the window, so the CPU time leaves out
    // what those cost.
    stats.staticBatches = batcher_->batchCount();
    stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    stats_ = stats;

    // One read-back serves both uses. The PNG is saved first because the capture then moves the
    // bitmap away.
    if (capture || pendingShot_) {
        Bitmap img = target_->Read();
        if (pendingShot_) {
            lastShotOk_ = img.SavePng(*pendingShot_);
            if (lastShotOk_) Log::Info("screenshot written to {}", pendingShot_->string());
            pendingShot_.reset();
        }
        if (capture) captured_ = std::move(img);
    }
    if (window) {
        target_->BlitToDefault(w, h);
        window->rendererAttached = true;
    }
}

void RenderSystem::PaintStats(UiPainter& p, const FrameStats& last) {
    // Moves a tenth of the way towards the latest frame time, so one hitch does not make the text
    // jump: from 1/60 s, a 0.1 s frame gives about 0.025 s and shows 40 fps, not 10. Unscaled time
    // keeps the reading independent of the game's time scale.
    smoothedFrame_ += (Time::unscaledDeltaTime() - smoothedFrame_) * 0.1f;
    const std::string text = Format(
        "{:.1f} fps  {:.2f} ms cpu\n{} draw calls  {} triangles\n{} visible  {} static batches",
        smoothedFrame_ > 0 ? 1.0f / smoothedFrame_ : 0.0f, last.cpuMilliseconds, last.drawCalls,
        last.triangles, last.visibleItems, last.staticBatches);
    TextStyle style;
    style.size = 16;
    const Vector2 screen = p.screenSize();
    const Rect box(8, screen.y - 8 - 80, 320, 80);
    const TextLayout measured = LayoutText(text, style, box);
    // The backing hangs from the top of the box, y 712 on a screen 720 high, and is fitted to the
    // measured text with 4 pixels on each side. It has to be drawn before the text it sits behind.
    p.DrawRect(
        Rect(box.x - 4, box.yMax() - measured.size.y - 4, measured.size.x + 8, measured.size.y + 8),
        Color(0, 0, 0, 0.6f));
    p.DrawText(text, style, box);
}

// Reads the keys before drawing, so a press already affects this frame. Without a window the keys
// are ignored.
void RenderSystem::OnRender() {
    if (engine_.window() && Input::GetKeyDown("f12")) pendingShot_ = ScreenshotName();
    if (engine_.window() && Input::GetKeyDown("f3")) showStats = !showStats;
    if (engine_.window() && Input::GetKeyDown("f4")) showDebug = !showDebug;
    // Copied and cleared before drawing, so a capture requested while the frame is being painted
    // stays queued for the next one.
    const bool capture = captureRequested_;
    captureRequested_ = false;
    DrawFrame(capture);
    // With GL not ready the request is dropped and reported as failed, or it would wait forever.
    // If GL is ready but the target could not be made, the path stays pending for a later frame.
    if (pendingShot_ && !glReady_) {
        Log::Error("cannot write the screenshot {}: nothing could be drawn",
                   pendingShot_->string());
        pendingShot_.reset();
        lastShotOk_ = false;
    }
}

void RenderSystem::DrawDebugLine(const Vector3& from, const Vector3& to, const Color& color) {
    // Bounded, so a module that queues lines while nothing draws cannot grow it forever.
    if (debugLines_.size() < 200000) debugLines_.push_back(DebugLine3D{from, to, color});
}

// Cleared here and not after drawing, so several draws within one engine frame, such as RenderNow
// calls, show the same lines.
void RenderSystem::OnEndFrame() {
    debugLines_.clear();
}

size_t RenderSystem::renderTargetCount() const {
    return frame_ ? frame_->renderTargetCount() : 0;
}

// Before the first successful setup there is no GL work to wait for, and perhaps no context to
// call into.
void RenderSystem::Finish() {
    if (!glReady_) return;
    if (context_) context_->MakeCurrent();
    glFinish();
}

// Empties captured_ first, so a draw that fails answers an empty picture and not an older one. The
// result is moved out, so capturedFrame() does not keep it. A pending screenshot is written by
// this draw as well.
Bitmap RenderSystem::RenderNow() {
    captured_ = Bitmap();
    DrawFrame(true);
    return std::move(captured_);
}

// Order matters: GL objects are released with the context current, their owners go next and the
// context last. The registries hold plain pointers they do not own, so clearing them destroys no
// component.
void RenderSystem::OnShutdown() {
    if (glReady_) {
        if (context_) context_->MakeCurrent();
        frame_->Release();
        target_->Release();
    }
    frame_.reset();
    target_.reset();
    context_.reset();
    glReady_ = false;
    cameras_.clear();
    renderers_.clear();
    lights_.clear();
    settings_.clear();
    outlines_.clear();
    uiLayers_.clear();
    worldPanels_.clear();
}

}  // namespace engine
