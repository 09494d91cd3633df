/*
 * Computes how loud a source is at a distance and from which direction it is heard, using its
 * arguments alone. In both spatial functions, a blend of 0 ignores the source's position.
 */
#include "engine/audio/audio_rolloff.h"

#include <algorithm>
#include <cmath>

namespace engine {

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    // The floor keeps lo positive, and hi is never below it, even when the limits come swapped.
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    if (!(distance > lo)) return 1.0f;  // also NaN
    const float d = std::min(distance, hi);
    // With limits 1 and 11, distance 6 gives 0.5 here and 1/6 below. Beyond 11, linear stays at 0
    // and the other at 1/11.
    if (mode == AudioRolloffMode::Linear) return hi > lo ? 1.0f - (d - lo) / (hi - lo) : 1.0f;
    return lo / d;
}

float SpatialGain(AudioRolloffMode mode, float spatialBlend, float minDistance, float maxDistance,
                  const glm::vec3& position, const glm::vec3& listener) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return 1.0f;
    const float rolloff =
        RolloffGain(mode, glm::length(position - listener), minDistance, maxDistance);
    return (1.0f - blend) + blend * rolloff;
}

glm::vec3 PanDirection(float spatialBlend, const glm::vec3& position, const glm::vec3& listener,
                       const glm::quat& listenerRotation) {
    const glm::vec3 ahead(0, 0, 1);
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    const glm::vec3 local = glm::inverse(listenerRotation) * (position - listener);
    const float len = glm::length(local);
    if (blend <= 0 || !(len > 1e-4f)) return ahead;
    const glm::vec3 mixed = glm::mix(ahead, local / len, blend);
    const float mixedLen = glm::length(mixed);
    // A source straight behind at blend 0.5 cancels out to zero length, which cannot be
    // normalised.
    return mixedLen > 1e-4f ? mixed / mixedLen : ahead;
}

}  // namespace engine
