/*
 * Draws a simulated ad over the frame until a deadline on the unscaled clock. Show sets the
 * deadline and the window title; from then on OnFrameStart takes the card down once the time has
 * come, OnRender paints it, and OnEndFrame gives back the window's renderer flag if OnRender had
 * to take it.
 */
#include "src/platform/ad_placeholder.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/window.h"

namespace game {

// After the renderer (900), so the card lies over the frame.
RAILSHOT_REGISTER_SYSTEM(AdPlaceholder, 950);

namespace {
constexpr const char* kTitle = "Rail Shot";

// Fills a rectangle (pixels, origin bottom-left) with a colour through a scissored clear.
void FillRect(int x, int y, int w, int h, float r, float g, float b) {
    using EnableFn = void (*)(unsigned);
    using ScissorFn = void (*)(int, int, int, int);
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    // The GL functions are looked up at the first call and kept for later ones, so a context has
    // to be current by then.
    static auto enable = reinterpret_cast<EnableFn>(SDL_GL_GetProcAddress("glEnable"));
    static auto disable = reinterpret_cast<EnableFn>(SDL_GL_GetProcAddress("glDisable"));
    static auto scissor = reinterpret_cast<ScissorFn>(SDL_GL_GetProcAddress("glScissor"));
    static auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    static auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    if (!enable || !disable || !scissor || !clearColor || !clear || w <= 0 || h <= 0) return;
    constexpr unsigned kScissorTest = 0x0C11, kColorBufferBit = 0x00004000;
    enable(kScissorTest);
    scissor(x, y, w, h);
    clearColor(r, g, b, 1.0f);
    clear(kColorBufferBit);
    // Left on, the scissor test would confine later clears and drawing to this rectangle.
    disable(kScissorTest);
}
}  // namespace

void AdPlaceholder::Show(const std::string& label, float seconds) {
    engine::Engine* e = engine::Engine::Current();
    AdPlaceholder* self = e ? e->GetSystem<AdPlaceholder>() : nullptr;
    if (!self || !e->window()) {
        engine::Log::Info("ad placeholder: {}", label);
        return;
    }
    // The floor of 0.01 keeps OnRender's division by duration_ defined when seconds is zero or
    // negative.
    self->duration_ = std::max(seconds, 0.01f);
    self->until_ = engine::Time::unscaledTime() + self->duration_;
    SDL_SetWindowTitle(e->window()->handle(),
                       (std::string(kTitle) + " - " + label + " (placeholder)").c_str());
}

bool AdPlaceholder::showing() {
    engine::Engine* e = engine::Engine::Current();
    AdPlaceholder* self = e ? e->GetSystem<AdPlaceholder>() : nullptr;
    return self && self->until_ >= 0;
}

void AdPlaceholder::Hide() {
    until_ = -1;
    if (engine_.window()) SDL_SetWindowTitle(engine_.window()->handle(), kTitle);
}

void AdPlaceholder::OnFrameStart() {
    if (until_ >= 0 && engine::Time::unscaledTime() >= until_) Hide();
}

void AdPlaceholder::OnRender() {
    engine::Window* window = engine_.window();
    if (until_ < 0 || !window) return;
    const int w = window->width(), h = window->height();
    if (!window->rendererAttached) {
        // Nothing else draws: clear the frame ourselves and keep the engine from
        // clearing the card away afterwards.
        window->Clear(0.08f, 0.09f, 0.12f);
        window->rendererAttached = true;
        tookOverClear_ = true;
    }
    // In a 1280 by 720 window the card is 960 by 180 at (160, 270), and the second fill leaves a
    // gold edge of 8 pixels around a dark inside of 944 by 164.
    const int cardW = w * 3 / 4, cardH = h / 4;
    const int x = (w - cardW) / 2, y = (h - cardH) / 2;
    FillRect(x, y, cardW, cardH, 0.95f, 0.72f, 0.15f);
    FillRect(x + 8, y + 8, cardW - 16, cardH - 16, 0.12f, 0.10f, 0.08f);
    // The share of time left, from 1 down to 0: with 0.5 s of a 1 s ad to go, the 912 pixel bar of
    // that window is 456 wide.
    const float left = std::clamp((until_ - engine::Time::unscaledTime()) / duration_, 0.0f, 1.0f);
    FillRect(x + 24, y + 24, static_cast<int>(static_cast<float>(cardW - 48) * left), 16, 0.95f,
             0.72f, 0.15f);
}

void AdPlaceholder::OnEndFrame() {
    // Only a flag that OnRender set is taken back; one set by a real renderer stays as it is.
    if (tookOverClear_ && engine_.window()) engine_.window()->rendererAttached = false;
    tookOverClear_ = false;
}

void AdPlaceholder::OnShutdown() {
    until_ = -1;
}

}  // namespace game
