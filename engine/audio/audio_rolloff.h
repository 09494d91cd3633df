#pragma once
// How loud a positioned sound is at a distance from the listener.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class AudioRolloffMode {
    // minDistance / distance between the two distances; full volume inside minDistance,
    // and no further fall beyond maxDistance.
    Logarithmic,
    // Full volume at minDistance down to silence at maxDistance.
    Linear,
};

// Gain 0..1 at `distance` (world units) for the given distances (typically 1 and 500).
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

// Gain 0..1 of a sound at `position` heard by a listener at `listener`: 2D (spatialBlend 0)
// is always 1, fully 3D (1) is the roll-off, values between blend the two.
float SpatialGain(AudioRolloffMode mode, float spatialBlend, float minDistance, float maxDistance,
                  const glm::vec3& position, const glm::vec3& listener);

// Direction (unit vector) in the listener's frame (x right, y up, z forward) from which the
// sound is panned: straight ahead for 2D, the true direction for fully 3D, blended between.
glm::vec3 PanDirection(float spatialBlend, const glm::vec3& position, const glm::vec3& listener,
                       const glm::quat& listenerRotation);

}  // namespace engine
