#pragma once
// The loading scene's cover: its child "Image" fades in to its authored colour over 0.3 s
// of real time, and back out to transparent white.
#include "engine/core/color.h"
#include "engine/ui/image.h"
#include "src/app/loading_scene.h"

namespace game {

class LoadingSceneFade : public LoadingScene {
    RAILSHOT_COMPONENT(LoadingSceneFade, LoadingScene)
  public:
    static constexpr float kFadeSeconds = 0.3f;  // real time

    engine::Ref<engine::Image> image;
    engine::Color color;  // the image's colour as authored

    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("image", image);
        v("color", color);
    }

    void Init() override;
    void Enter(std::function<void()> callback) override;
    void Exit(std::function<void()> callback) override;

  private:
    void Fade(const engine::Color& to, std::function<void()> callback);
};

}  // namespace game
