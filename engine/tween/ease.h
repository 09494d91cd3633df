#pragma once
// Easing curves: a factor t in [0, 1] mapped to a progress that starts at 0 and ends
// at exactly 1. Back and elastic curves overshoot in between.
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Custom,  // a function set on the tween
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Custom);

// Overshoot of the back curves (1.70158 is the classic 10 % overshoot).
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic curves: amplitude (>= 1, 1 is the plain curve) and period (fraction of the
// duration per oscillation, usually 0.3).
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultPeriod = 0.3f;

// `p1` is the overshoot (back) or amplitude (elastic), `p2` the elastic period; other
// curves ignore them. t outside [0, 1] is clamped.
float EaseValue(Ease ease, float t, float p1 = kDefaultOvershoot, float p2 = kDefaultPeriod);

// "InOutSine" and so on; none for an unknown name.
const char* EaseName(Ease ease);
bool EaseFromName(const char* name, Ease& out);

}  // namespace engine
