/*
 * Covers the screen by fading one image's colour. Init finds the image, remembers its authored
 * colour and makes it transparent; Enter then fades to that colour and Exit back to transparent,
 * both through Fade. Init must run first, as LoadingScene::Awake ensures.
 */
#include "src/app/loading_scene_fade.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween_targets/ui_tweens.h"
#include "src/platform/orlo_utils.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(LoadingSceneFade)

namespace {
constexpr engine::Color kClearWhite{1, 1, 1, 0};
}

void LoadingSceneFade::Init() {
    engine::GameObject* child = OrloUtils::FindGameObjectByName(gameObject(), "Image");
    image.Reset(child ? child->GetComponent<engine::Image>() : nullptr);
    if (!image) {
        // The switch goes on without a cover.
        engine::Log::Error("loading scene: \"{}\" has no child \"Image\" with an image",
                           gameObject()->name());
        return;
    }
    // Saved before the next line overwrites it; the other way round Enter would fade from
    // transparent to transparent.
    color = image->color;
    image->color = kClearWhite;
}

// Both fades run on real time: a stopped game (time scale 0) still switches scenes.
void LoadingSceneFade::Fade(const engine::Color& to, std::function<void()> callback) {
    // Without an image the callback runs at once, inside the caller, so the scene switch still
    // proceeds.
    if (!image) {
        if (callback) callback();
        return;
    }
    engine::tweens::ColorTo(image.Get(), to, kFadeSeconds)
        .SetRealTime()
        .OnComplete(std::move(callback));
}

void LoadingSceneFade::Enter(std::function<void()> callback) {
    Fade(color, std::move(callback));
}

void LoadingSceneFade::Exit(std::function<void()> callback) {
    Fade(kClearWhite, std::move(callback));
}

}  // namespace game
