/*
 * Checks how a list of frame delays is turned into a frame index, first for times given directly
 * and then through the animation's own play and pause clock.
 */
#include "engine/media/gif_animation.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GifAnimation, FrameAtTimeLoopingOrHolding) {
    // The 0 ms frame plays as 100 ms.
    const GifAnimation loop({100, 0, 300}, true);
    const GifAnimation once({100, 0, 300}, false);
    // 100 + 100 + 300 ms, the middle 100 standing in for the zero delay.
    EXPECT_DOUBLE_EQ(loop.Duration(), 0.5);
    struct Case {
        double t;
        int looping, holding;
    };
    // A frame owns its start time but not its end, so 0.1 already gives frame 1. At 1.25 the loop
    // has wrapped twice to 0.25, inside frame 2, which runs from 0.2 to 0.5.
    const Case cases[] = {{-1, 0, 0},  {0, 0, 0},     {0.099, 0, 0}, {0.1, 1, 1},
                          {0.2, 2, 2}, {0.499, 2, 2}, {0.5, 0, 2},   {1.25, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(loop.FrameAt(c.t), c.looping) << c.t;
        EXPECT_EQ(once.FrameAt(c.t), c.holding) << c.t;
    }
    EXPECT_EQ(once.FrameAt(1e300), 2);
    EXPECT_GE(loop.FrameAt(1e300), 0);
    EXPECT_LT(loop.FrameAt(1e300), 3);
    EXPECT_FALSE(once.IsFinished(0.49));
    EXPECT_TRUE(once.IsFinished(0.5));
    EXPECT_FALSE(loop.IsFinished(10));
    EXPECT_EQ(GifAnimation().FrameAt(3), 0);
}

TEST(GifAnimation, ClockAdvancesOnlyWhilePlaying) {
    GifAnimation a({100, 100}, true);
    a.Advance(0.15);
    EXPECT_EQ(a.CurrentFrame(), 0);
    a.Play();
    a.Advance(0.15);
    EXPECT_EQ(a.CurrentFrame(), 1);
    // 0.15 + 0.1 = 0.25, less the 0.2 of one round.
    a.Advance(0.1);  // wraps to 0.05
    EXPECT_EQ(a.CurrentFrame(), 0);
    a.Pause();
    a.Advance(0.1);
    EXPECT_EQ(a.CurrentFrame(), 0);
}

}  // namespace
}  // namespace engine
