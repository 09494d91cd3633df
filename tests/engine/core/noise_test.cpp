/*
 * Checks the seeded noise in one and two dimensions: its recorded values, range, smoothness and
 * dependence on the seed. A Noise object is sampled without changing it, so the same seed and
 * coordinates give the same value on each call. The static Perlin functions match seed 0.
 */
#include "engine/core/noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Noise;

// Recorded once: a change here changes every camera shake and sway in replays.
TEST(Noise, SameSeedSameValuesAsRecorded) {
    struct Case {
        uint32_t seed;
        float x, y;
        float want1, want2;
    };
    const Case cases[] = {
        {0, 0.37f, 1.62f, -0.1158612f, 0.3343740f},
        {7, 12.9f, -3.3f, 0.1791546f, -0.2522650f},
        {123456, -40.25f, 77.75f, -0.0893555f, -0.2163009f},
    };
    for (const Case& c : cases) {
        const Noise a(c.seed), b(c.seed);
        // Two objects with one seed must agree to the last bit, while the recorded values are
        // rounded to seven decimals and so need a tolerance.
        EXPECT_EQ(a.Sample(c.x), b.Sample(c.x));
        EXPECT_EQ(a.Sample(c.x, c.y), b.Sample(c.x, c.y));
        EXPECT_NEAR(a.Sample(c.x), c.want1, 1e-5f) << c.seed;
        EXPECT_NEAR(a.Sample(c.x, c.y), c.want2, 1e-5f) << c.seed;
    }
    EXPECT_EQ(Noise::Perlin(0.37f), Noise(0).Sample(0.37f));
    EXPECT_EQ(Noise::Perlin(0.37f, 1.62f), Noise(0).Sample(0.37f, 1.62f));
}

TEST(Noise, StaysInRangeUsesItAndIsZeroOnTheLattice) {
    const Noise n(99);
    float lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0, loF = 0, hiF = 0;
    for (int i = 0; i < 20000; ++i) {
        // x runs from -700 to about 762 and y from 0 to about 15.4, so many cells are visited on
        // both sides of zero.
        const float x = static_cast<float>(i) * 0.0731f - 700.0f;
        const float y = static_cast<float>(i % 137) * 0.113f;
        const float v1 = n.Sample(x), v2 = n.Sample(x, y), f = n.Fractal(x, y, 4);
        lo1 = std::min(lo1, v1), hi1 = std::max(hi1, v1);
        lo2 = std::min(lo2, v2), hi2 = std::max(hi2, v2);
        loF = std::min(loF, f), hiF = std::max(hiF, f);
    }
    // Each extreme is bounded on both sides: the noise must not leave -1 to 1, yet must get past
    // half of it.
    for (float v : {lo1, lo2, loF}) {
        EXPECT_GE(v, -1.0f);
        EXPECT_LT(v, -0.5f);
    }
    for (float v : {hi1, hi2, hiF}) {
        EXPECT_LE(v, 1.0f);
        EXPECT_GT(v, 0.5f);
    }
    // At whole-number coordinates the noise is exactly 0, in negative cells too.
    for (int i = -5; i <= 5; ++i) {
        EXPECT_EQ(n.Sample(static_cast<float>(i)), 0.0f);
        EXPECT_EQ(n.Sample(static_cast<float>(i), static_cast<float>(2 * i)), 0.0f);
    }
    // Bad input gives a value, not NaN.
    EXPECT_FALSE(std::isnan(n.Sample(NAN)));
    EXPECT_FALSE(std::isnan(n.Sample(INFINITY, -INFINITY)));
}

TEST(Noise, SmallStepsGiveSmallChangesAlsoAcrossCellsAndFarOut) {
    const Noise n(5);
    constexpr float kStep = 1e-3f;
    float worst1 = 0, worst2 = 0;
    for (float base : {0.0f, -3.0f, 1000.0f}) {
        for (int i = 0; i < 4000; ++i) {
            const float x = base + static_cast<float>(i) * kStep;
            worst1 = std::max(worst1, std::abs(n.Sample(x + kStep) - n.Sample(x)));
            worst2 =
                std::max(worst2, std::abs(n.Sample(x + kStep, 0.5f * x) - n.Sample(x, 0.5f * x)));
        }
    }
    // The slope is bounded by a few units per cell: a step of 1/1000 moves it < 1/100.
    EXPECT_LT(worst1, 0.01f);
    EXPECT_LT(worst2, 0.01f);
    // A field that is zero everywhere would pass the two limits above, so some change is required.
    EXPECT_GT(worst1, 0.0f);
}

TEST(Noise, DifferentSeedsGiveDifferentFields) {
    const Noise a(1), b(2);
    int differ1 = 0, differ2 = 0;
    for (int i = 0; i < 100; ++i) {
        // Not all 100 samples can differ: at i = 70, x is about 26, where both fields are near
        // zero. Hence the limit of 80.
        const float x = static_cast<float>(i) * 0.37f + 0.1f;
        differ1 += std::abs(a.Sample(x) - b.Sample(x)) > 1e-3f;
        differ2 += std::abs(a.Sample(x, x * 0.5f) - b.Sample(x, x * 0.5f)) > 1e-3f;
    }
    EXPECT_GT(differ1, 80);
    EXPECT_GT(differ2, 80);
    EXPECT_EQ(a.seed(), 1u);
}

}  // namespace
