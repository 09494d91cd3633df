/*
 * Maps linear progress to eased progress, and curve values to names and back. EaseValue pins both
 * ends, then picks a formula by curve; the bounce and elastic helpers also serve the mirrored and
 * in-out variants. No state is kept, so a result depends only on the arguments. The name table
 * runs parallel to the Ease enum, and both name lookups rest on that order.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four arcs of one parabola, each shifted to its own low point; they meet at height 1, where the
// ball lands. For t = 0.5 the second arc applies: t becomes about -0.0455, and 7.5625 * t * t +
// 0.75 gives 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a and period p; an amplitude below 1 cannot reach the end
// value and is taken as 1.
float ElasticPhase(float a, float p) {
    // The phase shift makes the sine equal -1/a at the curve's fixed end, which the amplitude
    // turns into exactly one unit. At a = 1 the general formula also gives p / 4; below 1, asin
    // would get an argument above 1 and return NaN.
    return a <= 1.0f ? p / 4.0f : p / kTwoPi * std::asin(1.0f / a);
}

// The swing grows towards the end: at t = 1 the power is 1 and the sine is -1/a, so the result is
// 1. Near t = 0 the power is about 1/1024, so the curve starts close to 0.
float InElastic(float t, float a, float p) {
    if (a < 1.0f) a = 1.0f;
    const float s = ElasticPhase(a, p);
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

// The swing fades around 1. With a = 1 and p = 0.3 the phase is 0.075, so at t = 0.15 the sine is
// 1 and the value is 2^-1.5 + 1, about 1.354.
float OutElastic(float t, float a, float p) {
    if (a < 1.0f) a = 1.0f;
    const float s = ElasticPhase(a, p);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

// Indexed by the Ease value, so the order must match the enum.
const char* const kNames[] = {
    "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
    "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
    "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
    "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
    "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
    "InOutBounce", "Custom"};
// Catches a missing or extra name, but not two names in swapped places. The extra one is Custom,
// which kEaseCount leaves out.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kEaseCount + 1);

}  // namespace

float EaseValue(Ease ease, float t, float p1, float p2) {
    // Exact ends whatever the curve's float rounding does.
    if (!(t > 0.0f)) return 0.0f;
    // Together with the test above this leaves t strictly between 0 and 1 for the formulas, which
    // keeps the circular roots real. The test above also turns NaN into 0.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
        // The curve function of a custom ease is not passed in here, so the value stays linear.
        case Ease::Custom:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The factor makes the halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives
            // 0.875. The higher powers do the same with 4, 8 and 16.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo:
            // Tends to 2^-10, about 0.001, near t = 0, so the exact 0 comes from the test at the
            // top.
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = -2.0f * t + 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InBack:
            // Falls below 0 first: with the default overshoot it reaches about -0.1 near t = 0.42.
            // An overshoot of 0 leaves a plain cubic.
            return t * t * ((p1 + 1.0f) * t - p1);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((p1 + 1.0f) * u + p1) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would halve the overshoot too. The factor makes up
            // for it: 1.70158 becomes about 2.595, and the dip is again about -0.1.
            const float s = p1 * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((s + 1.0f) * u - s));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InElastic:
            return InElastic(t, p1, p2);
        case Ease::OutElastic:
            return OutElastic(t, p1, p2);
        case Ease::InOutElastic:
            // Each half is a full in or out curve squeezed into half the time.
            return t < 0.5f ? 0.5f * InElastic(2.0f * t, p1, p2)
                            : 0.5f * OutElastic(2.0f * t - 1.0f, p1, p2) + 0.5f;
        case Ease::InBounce:
            // The out curve turned around in both time and value.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that is none of the enumerators, which is treated as linear.
    return t;
}

// The bound includes kEaseCount itself, the index of "Custom". Beyond it the result is null, so
// callers must test it before use as a string.
const char* EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i <= kEaseCount ? kNames[i] : nullptr;
}

// Matches the whole name, case included. `out` is written only on success, so a caller may preset
// a default.
bool EaseFromName(const char* name, Ease& out) {
    if (!name) return false;
    for (int i = 0; i <= kEaseCount; ++i)
        if (std::strcmp(kNames[i], name) == 0) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

}  // namespace engine
