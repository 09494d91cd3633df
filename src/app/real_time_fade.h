#pragma once
// A colour tween on real time (the game's time scale does not slow it), linear, then a
// completion. A new fade on the same image replaces the running one without completing it.
// Kept behind this one call so the tweening library can take it over.
#include <functional>

#include "engine/core/color.h"

namespace game {

class FadeImage;

// Fades `image` from its colour to `to` over `seconds` (typically 0.3), then calls `done`
// (at once when the image is gone).
void FadeColorOnRealTime(FadeImage* image, const engine::Color& to, float seconds,
                         std::function<void()> done);

}  // namespace game
