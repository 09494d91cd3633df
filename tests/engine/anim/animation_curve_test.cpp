/*
 * Samples keyframe curves at chosen times and compares the results with values worked out by hand.
 * The first test runs one set of keys through the three interpolation modes, the second gives keys
 * their own slopes.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"

using engine::AnimationCurve;
using engine::CurveInterpolation;
using engine::Keyframe;

TEST(AnimationCurve, SamplesEachInterpolationAndHoldsTheEnds) {
    const std::vector<Keyframe> keys{{0, 0}, {1, 10}, {2, 0}};
    const AnimationCurve linear(keys, CurveInterpolation::Linear);
    const AnimationCurve smooth(keys, CurveInterpolation::Smooth);
    const AnimationCurve constant(keys, CurveInterpolation::Constant);
    struct Case {
        const AnimationCurve& curve;
        float time, value;
    };
    // Between keys 0 and 10, linear at 0.25 gives 2.5, while constant keeps 10 until the next key,
    // even at 1.99. Times -1 and 9 lie outside the keys and take the nearest end value.
    const Case cases[] = {
        {linear, -1, 0},     {linear, 0.25f, 2.5f}, {linear, 1, 10},       {linear, 1.5f, 5},
        {linear, 9, 0},      {smooth, 0.5f, 5},     {smooth, 1, 10},       {smooth, 0, 0},
        {constant, 0.9f, 0}, {constant, 1, 10},     {constant, 1.99f, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-4f) << c.time;
    // Smooth keys are flat at the ends and at the peak: eased, not straight.
    EXPECT_LT(smooth.Evaluate(0.25f), linear.Evaluate(0.25f));
    EXPECT_TRUE(AnimationCurve().empty());
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);
}

TEST(AnimationCurve, ExplicitSlopesShapeTheSegment) {
    // Slope 0 leaving 0 and arriving at 1: an ease in-out; slope 1 both ends: a line.
    const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}}, CurveInterpolation::Linear, true);
    const AnimationCurve line({{0, 0, 1, 1}, {1, 1, 1, 1}}, CurveInterpolation::Linear, true);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    // With flat ends the cubic is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. A
    // straight line would give 0.25, so the slopes win over the Linear mode passed in.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(0.25f), 0.25f, 1e-5f);
}
