/*
 * Checks the easing curves as plain arithmetic, with no engine or clock involved. Two tests walk
 * the enum by number, so a curve that the count covers is tested for its ends and its name without
 * being listed. Others compare chosen points with values worked out from the usual formulas and
 * sample the curves that may or may not leave the range from 0 to 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(e));
        // Compared without tolerance: a tween has to finish on its end value, not beside it.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        // Clamped outside [0, 1].
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(e, 2.0f), 1.0f);
        // Continuous at the ends: close to them just inside.
        EXPECT_NEAR(EaseValue(e, 1e-4f), 0.0f, 0.02f);
        // The tolerance leaves room for steep ends: OutCirc has already risen to sqrt(1 - 0.9999 *
        // 0.9999), about 0.014, at t = 1e-4.
        EXPECT_NEAR(EaseValue(e, 1.0f - 1e-4f), 1.0f, 0.02f);
    }
}

TEST(Ease, KnownPoints) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, InExpo at
    // 0.5 is 2 to the power -5 = 0.03125, and InBounce at 0.5 is OutBounce mirrored, 1 - 0.765625
    // = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},           {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},       {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},    {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutElastic, 0.5f, 0.5f},     {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershootBouncesDoNot) {
    // Each extreme starts at the opposite end of the range, so that the samples replace it.
    float minIn = 1, maxOut = 0, maxElastic = 0, bounceMin = 1, bounceMax = 0;
    for (int k = 1; k < 100; ++k) {
        const float t = k / 100.0f;
        minIn = std::min(minIn, EaseValue(Ease::InBack, t));
        maxOut = std::max(maxOut, EaseValue(Ease::OutBack, t));
        maxElastic = std::max(maxElastic, EaseValue(Ease::OutElastic, t));
        bounceMin = std::min(bounceMin, EaseValue(Ease::OutBounce, t));
        bounceMax = std::max(bounceMax, EaseValue(Ease::OutBounce, t));
    }
    EXPECT_NEAR(minIn, -0.1f, 0.01f);  // the classic 10 % overshoot
    EXPECT_NEAR(maxOut, 1.1f, 0.01f);
    EXPECT_GT(maxElastic, 1.2f);
    EXPECT_GE(bounceMin, 0.0f);
    EXPECT_LE(bounceMax, 1.0f);
    // A larger overshoot goes further.
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f, 4.0f), EaseValue(Ease::InBack, 0.3f));
}

TEST(Ease, NamesRoundTrip) {
    // Runs one step further than the other loop: the value equal to kEaseCount is no curve of its
    // own there, yet it has a name that must convert back.
    for (int i = 0; i <= engine::kEaseCount; ++i) {
        Ease back = Ease::Linear;
        ASSERT_TRUE(engine::EaseFromName(engine::EaseName(static_cast<Ease>(i)), back));
        EXPECT_EQ(static_cast<int>(back), i);
    }
    Ease e = Ease::OutQuad;
    EXPECT_FALSE(engine::EaseFromName("OutWobble", e));
    EXPECT_FALSE(engine::EaseFromName(nullptr, e));
    // A failed lookup leaves the output as it was, so callers can put their fallback in it
    // beforehand.
    EXPECT_EQ(e, Ease::OutQuad);
}

}  // namespace
