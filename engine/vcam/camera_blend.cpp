/*
 * Maps a blend's linear progress to an eased fraction; apart from Cut, the curves run from 0 to 1.
 */
#include "engine/vcam/camera_blend.h"

#include "engine/core/math.h"

namespace engine {

float EaseBlend(BlendStyle style, float t) {
    t = Mathf::Clamp01(t);
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn:  // slope 1 leaving, 0 arriving
            // Halfway this gives 0.5 + 0.25 - 0.125 = 0.625, and EaseOut mirrors it with 0.375.
            return t + t * t - t * t * t;
        case BlendStyle::EaseOut:  // slope 0 leaving, 1 arriving
            return 2.0f * t * t - t * t * t;
        case BlendStyle::HardIn:
            return t * t;
        case BlendStyle::HardOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case BlendStyle::Linear:
            return t;
    }
    return t;
}

}  // namespace engine
