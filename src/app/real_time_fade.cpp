/*
 * Fades an image's colour through a component on the image's own object. FadeColorOnRealTime finds
 * or adds that component and loads it with the start, target, duration and completion; its Update
 * then advances the colour each frame and goes idle after the end, ready for reuse.
 */
#include "src/app/real_time_fade.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "src/app/fade_image.h"

namespace game {

namespace {

class RealTimeColorFade : public engine::Behaviour {
  public:
    engine::Ref<FadeImage> image;
    engine::Color from, to;
    float seconds = 0.3f, elapsed = 0;
    std::function<void()> done;

    void Update() override {
        if (!done && elapsed >= seconds) return;
        elapsed += engine::Time::unscaledDeltaTime();
        // At 0.15 of 0.3 seconds t is 0.5; the check on seconds avoids a division by zero.
        const float t = seconds > 0 ? std::clamp(elapsed / seconds, 0.0f, 1.0f) : 1.0f;
        if (FadeImage* i = image.Get()) i->color = engine::Color::Lerp(from, to, t);
        if (t < 1.0f) return;
        // The completion may destroy this object: nothing of it is touched afterwards.
        if (auto finish = std::exchange(done, nullptr)) finish();
    }
};

}  // namespace

void FadeColorOnRealTime(FadeImage* image, const engine::Color& to, float seconds,
                         std::function<void()> done) {
    if (!engine::Alive(image)) {
        if (done) done();
        return;
    }
    auto* fade = image->gameObject()->GetComponent<RealTimeColorFade>();
    if (!fade) fade = image->gameObject()->AddComponent<RealTimeColorFade>();
    fade->image.Reset(image);
    // The current colour, so a fade that replaces a half-finished one continues from there without
    // a jump.
    fade->from = image->color;
    fade->to = to;
    fade->seconds = seconds;
    fade->elapsed = 0;
    fade->done = std::move(done);
}

}  // namespace game
