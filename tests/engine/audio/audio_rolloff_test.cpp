/*
 * Checks the pure functions that turn distance and direction into loudness and panning, with no
 * audio device or scene involved. Tables of inputs and expected values cover the rolloff curves,
 * the mix between flat and positioned sound, and the direction seen from the listener, including
 * degenerate distances.
 */
#include "engine/audio/audio_rolloff.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

TEST(AudioRolloff, GainAtDistance) {
    struct Case {
        AudioRolloffMode mode;
        float distance, gain;
    };
    // min 5, max 50
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0, 1},     {AudioRolloffMode::Logarithmic, 5, 1},
        {AudioRolloffMode::Logarithmic, 10, 0.5f}, {AudioRolloffMode::Logarithmic, 20, 0.25f},
        {AudioRolloffMode::Logarithmic, 50, 0.1f}, {AudioRolloffMode::Logarithmic, 500, 0.1f},
        {AudioRolloffMode::Linear, 5, 1},          {AudioRolloffMode::Linear, 27.5f, 0.5f},
        {AudioRolloffMode::Linear, 50, 0},         {AudioRolloffMode::Linear, 90, 0},
        {AudioRolloffMode::Logarithmic, NAN, 1},
    };
    // Distance is clamped to the range 5 to 50 first. Logarithmic gain is min / distance, so 5 /
    // 20 = 0.25, and it stays at 5 / 50 = 0.1 beyond the maximum. Linear gain is 1 - (27.5 - 5) /
    // (50 - 5) = 0.5 at the midpoint and reaches 0 at 50. A NaN distance counts as full volume.
    for (const Case& c : cases)
        EXPECT_NEAR(RolloffGain(c.mode, c.distance, 5, 50), c.gain, 1e-6) << c.distance;
    // Degenerate distances never divide by zero.
    EXPECT_EQ(RolloffGain(AudioRolloffMode::Logarithmic, 1, 0, 0), 1.0f);
    // With the maximum below the minimum there is no range to fade over, so the gain stays 1.
    EXPECT_EQ(RolloffGain(AudioRolloffMode::Linear, 9, 5, 2), 1.0f);
}

TEST(AudioRolloff, SpatialBlendMixesFlatAndPositioned) {
    const glm::vec3 at(0, 0, 20), ear(0);
    EXPECT_FLOAT_EQ(SpatialGain(AudioRolloffMode::Logarithmic, 0, 5, 500, at, ear), 1);
    EXPECT_FLOAT_EQ(SpatialGain(AudioRolloffMode::Logarithmic, 1, 5, 500, at, ear), 0.25f);
    // The blend interpolates between the flat gain 1 and the positioned gain 5 / 20 = 0.25, so
    // halfway is 0.5 * 1 + 0.5 * 0.25 = 0.625. The blend of 7 below is clamped to 1.
    EXPECT_FLOAT_EQ(SpatialGain(AudioRolloffMode::Logarithmic, 0.5f, 5, 500, at, ear), 0.625f);
    EXPECT_FLOAT_EQ(SpatialGain(AudioRolloffMode::Logarithmic, 7, 5, 500, at, ear), 0.25f);
}

TEST(AudioRolloff, PanDirectionIsInTheListenersFrame) {
    const glm::quat facing(1, 0, 0, 0);
    // Turned 90 degrees to the right (yaw), a sound on world +x is straight ahead.
    const glm::quat right = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec3 onX(10, 0, 0), ear(0);
    struct Case {
        float blend;
        glm::quat rotation;
        glm::vec3 expect;
    };
    const Case cases[] = {
        {1, facing, {1, 0, 0}},
        {0, facing, {0, 0, 1}},
        {0.5f, facing, glm::normalize(glm::vec3(0.5f, 0, 0.5f))},
        {1, right, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Ahead is +z and right is +x. The result has unit length whatever the distance, and a
        // blend of 0 always gives straight ahead.
        const glm::vec3 d = PanDirection(c.blend, onX, ear, c.rotation);
        EXPECT_NEAR(d.x, c.expect.x, 1e-5) << c.blend;
        EXPECT_NEAR(d.y, c.expect.y, 1e-5) << c.blend;
        EXPECT_NEAR(d.z, c.expect.z, 1e-5) << c.blend;
    }
    // At the listener itself: ahead.
    EXPECT_EQ(PanDirection(1, ear, ear, facing), glm::vec3(0, 0, 1));
}

}  // namespace
}  // namespace engine
