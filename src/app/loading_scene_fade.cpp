#include "src/app/loading_scene_fade.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/real_time_fade.h"
#include "src/platform/orlo_utils.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(LoadingSceneFade)

namespace {
constexpr engine::Color kClearWhite{1, 1, 1, 0};
}

void LoadingSceneFade::Init() {
    engine::GameObject* child = OrloUtils::FindGameObjectByName(gameObject(), "Image");
    image.Reset(child ? child->GetComponent<FadeImage>() : nullptr);
    if (!image) {
        // The switch goes on without a cover.
        engine::Log::Error("loading scene: \"{}\" has no child \"Image\" with a FadeImage",
                           gameObject()->name());
        return;
    }
    color = image->color;
    image->color = kClearWhite;
}

void LoadingSceneFade::Enter(std::function<void()> callback) {
    FadeColorOnRealTime(image.Get(), color, kFadeSeconds, std::move(callback));
}

void LoadingSceneFade::Exit(std::function<void()> callback) {
    FadeColorOnRealTime(image.Get(), kClearWhite, kFadeSeconds, std::move(callback));
}

}  // namespace game
