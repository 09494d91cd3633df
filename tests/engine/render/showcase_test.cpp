#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;

namespace {

Bitmap RenderShowcase(int frames) {
    engine::testing::HarnessOptions o;  // 540 x 960, seed 1
    o.assetsRoot = RAILSHOT_SOURCE_ASSETS;
    engine::testing::Harness h(o);
    EXPECT_TRUE(h.LoadScene("Showcase"));
    h.StepFrames(frames);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    return RenderSystem::Current()->RenderNow();
}

int Count(const Bitmap& img, Rect r, const std::function<bool(Color32)>& is) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
        for (int x = int(r.x); x < int(r.xMax()); ++x)
            n += is(img.PixelAt(x, y));
    return n;
}

TEST(Showcase, KnownThingsStandWhereTheyShouldAndRunsRepeat) {
    const Bitmap a = RenderShowcase(120);
    ASSERT_EQ(a.width, 540);
    ASSERT_EQ(a.height, 960);
    // Sky between the title bar and the wall: light blue.
    const Color32 sky = a.PixelAt(270, 800);
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sky.b, sky.r + 20);
    // Ground in the foreground: green grass.
    const Color32 ground = a.PixelAt(400, 250);
    EXPECT_GT(ground.g, ground.r + 30);
    EXPECT_GT(ground.g, ground.b + 30);
    // The outlined crate (right of centre) has red outline pixels around it.
    const int red = Count(a, Rect(330, 380, 200, 200),
                          [](Color32 c) { return c.r > 200 && c.g < 80 && c.b < 80; });
    EXPECT_GT(red, 150);
    // The English title (white) and the Chinese subtitle (yellow) in the top bar.
    EXPECT_GT(Count(a, Rect(0, 900, 540, 45),
                    [](Color32 c) { return c.r > 230 && c.g > 230 && c.b > 230; }),
              300);
    EXPECT_GT(Count(a, Rect(0, 850, 540, 45),
                    [](Color32 c) { return c.r > 220 && c.g > 180 && c.b < 120; }),
              200);
    // Sparks: bright additive yellow near the burst on the left.
    EXPECT_GT(Count(a, Rect(100, 420, 160, 120),
                    [](Color32 c) { return c.r > 230 && c.g > 220 && c.b < 200; }),
              20);
    // Two runs with the same seed give the same picture.
    const Bitmap b = RenderShowcase(120);
    EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
