#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_label.h"
#include "engine/render/texture.h"
#include "engine/render/ui_painter.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddCamera;
using rendertest::Near;

namespace {

struct TestLayer : UiLayer {
    int order = 0;
    std::function<void(UiPainter&)> paint;
    int uiSortOrder() const override { return order; }
    void PaintUi(UiPainter& p) override { paint(p); }
};

// Pixels in a rectangle whose colour is near `c`.
int Count(const Bitmap& img, const Rect& r, Color c, int tolerance = 24) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
        for (int x = int(r.x); x < int(r.xMax()); ++x)
            n += Near(img.PixelAt(x, y), c, tolerance);
    return n;
}

TEST(TextLayout, WrapsWordsAndChineseAndAligns) {
    engine::testing::Harness h;
    ASSERT_TRUE(Font::Default());
    TextStyle style;
    style.size = 20;
    // Latin wraps between words; one very long word breaks inside itself.
    const TextLayout words = LayoutText("alpha beta gamma delta", style, Rect(0, 0, 120, 200));
    EXPECT_GE(words.lineCount, 2);
    EXPECT_LE(words.size.x, 120.0f);
    const TextLayout oneLine = LayoutText("alpha beta gamma delta", style, Rect(0, 0, 0, 200));
    EXPECT_EQ(oneLine.lineCount, 1);  // no width: no wrapping
    EXPECT_GT(oneLine.size.x, 120.0f);
    EXPECT_EQ(LayoutText("a\nb\n\nc", style, Rect(0, 0, 100, 100)).lineCount, 4);
    // Chinese breaks between characters, keeping closing punctuation on the line.
    const TextLayout zh = LayoutText("你好世界，欢迎来到游戏。", style, Rect(0, 0, 90, 200));
    EXPECT_GE(zh.lineCount, 3);
    EXPECT_LE(zh.size.x, 90.0f);
    EXPECT_EQ(zh.quads.size(), 12u);  // every character has a glyph
    // Alignment: centred text sits in the middle of the box, right text at its end.
    style.alignment = TextAlign::MiddleCenter;
    const Rect box(100, 100, 300, 100);
    const TextLayout mid = LayoutText("Hi", style, box);
    ASSERT_FALSE(mid.quads.empty());
    const float left = mid.quads.front().rect.x, right = mid.quads.back().rect.xMax();
    EXPECT_NEAR((left + right) * 0.5f, 250.0f, 4.0f);
    style.alignment = TextAlign::LowerRight;
    const TextLayout lr = LayoutText("Hi", style, box);
    EXPECT_NEAR(lr.quads.back().rect.xMax(), 400.0f, 4.0f);
    EXPECT_GE(lr.quads.back().rect.y, 100.0f - 8.0f);
    EXPECT_LT(lr.quads.back().rect.y, 130.0f);
    // Broken UTF-8 decodes to replacement characters instead of failing.
    EXPECT_EQ(DecodeUtf8("a\xFF\xE4\xBD"), (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
    EXPECT_EQ(DecodeUtf8("中"), std::u32string{U'中'});
}

TEST(UiDrawing, LayersImagesClipAlphaAndText) {
    engine::testing::HarnessOptions o;
    o.screenWidth = 200;
    o.screenHeight = 200;
    engine::testing::Harness h(o);
    h.NewScene();
    AddCamera();
    auto* rs = RenderSystem::Current();
    // A 4x4 texture with a red 1-pixel border and a white middle, for slicing.
    Bitmap img{4, 4, std::vector<uint8_t>(64, 255)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x == 0 || y == 0 || x == 3 || y == 3)
                img.rgba[(y * 4 + x) * 4 + 1] = img.rgba[(y * 4 + x) * 4 + 2] = 0;
    auto frame = std::make_shared<Texture>("frame", img);
    frame->filterMode = FilterMode::Point;
    frame->mipmaps = false;

    TestLayer back, front;
    back.order = 0;
    front.order = 5;
    back.paint = [&](UiPainter& p) {
        p.DrawRect(Rect(0, 0, 100, 100), Color(0, 0, 1));  // plain, bottom-left
        p.DrawSliced(Rect(100, 100, 100, 100), *frame, Vector4(1), Color::White(), Rect(0, 0, 1, 1),
                     4.0f);
        p.DrawFilled(Rect(0, 100, 100, 100), nullptr, FillMethod::Horizontal, 0, 0.25f, false,
                     Color(0, 1, 0));
        p.PushClip(Rect(100, 0, 50, 100));  // a scroll view: only its left half shows
        p.DrawRect(Rect(100, 0, 100, 100), Color(1, 1, 0));
        p.PopClip();
    };
    front.paint = [&](UiPainter& p) {
        p.PushAlpha(0.5f);  // a canvas group at half opacity
        p.DrawRect(Rect(0, 0, 50, 50), Color(1, 1, 1));
        p.PopAlpha();
    };
    rs->AddUiLayer(&front);
    rs->AddUiLayer(&back);
    const Bitmap shot = rs->RenderNow();
    EXPECT_TRUE(Near(shot.PixelAt(75, 75), Color(0, 0, 1)));
    EXPECT_TRUE(
        Near(shot.PixelAt(25, 25), Color(0.5f, 0.5f, 1.0f)));   // the front layer, half over blue
    EXPECT_TRUE(Near(shot.PixelAt(101, 150), Color(1, 0, 0)));  // sliced border, 4 px wide
    EXPECT_TRUE(Near(shot.PixelAt(103, 150), Color(1, 0, 0)));
    EXPECT_TRUE(Near(shot.PixelAt(106, 150), Color(1, 1, 1)));
    EXPECT_TRUE(Near(shot.PixelAt(150, 150), Color(1, 1, 1)));
    EXPECT_TRUE(Near(shot.PixelAt(20, 150), Color(0, 1, 0)));  // a quarter filled
    EXPECT_TRUE(Near(shot.PixelAt(30, 150), Color::Black()));
    EXPECT_TRUE(Near(shot.PixelAt(120, 50), Color(1, 1, 0)));
    EXPECT_TRUE(Near(shot.PixelAt(170, 50), Color::Black()));  // clipped away
    rs->RemoveUiLayer(&front);
    rs->RemoveUiLayer(&back);

    // Radial fills cover the swept share of the rectangle.
    struct Fill {
        FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        Vector2 inside, outside;
    };
    const Fill fills[] = {
        {FillMethod::Radial360, 2, 0.25f, true, {150, 190}, {10, 190}},  // from the top, clockwise:
                                                                         // top-right
        {FillMethod::Radial360, 2, 0.25f, false, {10, 190}, {150, 190}},
        {FillMethod::Radial90, 0, 0.5f, false, {190, 10}, {10, 190}},  // from the bottom edge up to
                                                                       // the diagonal
        {FillMethod::Vertical, 1, 0.5f, false, {100, 150}, {100, 50}},
        {FillMethod::Radial180, 0, 0.5f, true, {20, 60}, {180, 60}},
    };
    for (const Fill& f : fills) {
        back.paint = [&](UiPainter& p) {
            p.DrawFilled(Rect(0, 0, 200, 200), nullptr, f.method, f.origin, f.amount, f.clockwise,
                         Color(1, 0, 1));
        };
        rs->AddUiLayer(&back);
        const Bitmap s = rs->RenderNow();
        rs->RemoveUiLayer(&back);
        EXPECT_TRUE(Near(s.PixelAt(int(f.inside.x), int(f.inside.y)), Color(1, 0, 1)))
            << int(f.method);
        EXPECT_TRUE(Near(s.PixelAt(int(f.outside.x), int(f.outside.y)), Color::Black()))
            << int(f.method);
        const int covered = Count(s, Rect(0, 0, 200, 200), Color(1, 0, 1));
        EXPECT_NEAR(covered / 40000.0f, f.amount, 0.03f) << int(f.method);
    }

    // Texts in English and Chinese put glyph pixels where they stand.
    auto* en = GameObject::Create("en")->AddComponent<ScreenLabel>();
    en->text = "Score 120";
    en->fontSize = 28;
    en->anchor = {0.5f, 0.75f};
    en->size = {200, 40};
    auto* zh = GameObject::Create("zh")->AddComponent<ScreenLabel>();
    zh->text = "得分";
    zh->fontSize = 40;
    zh->color = Color(1, 1, 0);
    zh->anchor = {0.5f, 0.25f};
    zh->size = {200, 60};
    const Bitmap text = rs->RenderNow();
    EXPECT_GT(Count(text, Rect(20, 130, 160, 40), Color::White()), 40);
    EXPECT_GT(Count(text, Rect(40, 20, 120, 60), Color(1, 1, 0)), 80);
    EXPECT_EQ(Count(text, Rect(0, 90, 200, 20), Color::White()), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace

namespace {

// A sliced sprite cut from part of an atlas keeps its borders at their own pixels: the
// border texels fill the border and only the middle texels stretch over the middle.
TEST(UiDrawing, SlicedSpriteFromAnAtlasKeepsItsBorderTexels) {
    engine::testing::HarnessOptions o;
    o.screenWidth = 200;
    o.screenHeight = 200;
    engine::testing::Harness h(o);
    h.NewScene();
    AddCamera();
    auto* rs = RenderSystem::Current();
    // An 8x4 page: green on the left half, a frame (red 1-pixel border, white middle) on
    // the right half.
    Bitmap img{8, 4, std::vector<uint8_t>(128, 255)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* px = &img.rgba[(y * 8 + x) * 4];
            const bool border = x == 4 || x == 7 || y == 0 || y == 3;
            if (x < 4)
                px[0] = px[2] = 0;
            else if (border)
                px[1] = px[2] = 0;
        }
    auto page = std::make_shared<Texture>("page", img);
    page->filterMode = FilterMode::Point;
    page->mipmaps = false;
    TestLayer layer;
    layer.paint = [&](UiPainter& p) {
        p.DrawSliced(Rect(0, 0, 200, 200), *page, Vector4(1), Color::White(),
                     Rect(0.5f, 0, 0.5f, 1), 8.0f);
    };
    rs->AddUiLayer(&layer);
    const Bitmap shot = rs->RenderNow();
    rs->RemoveUiLayer(&layer);
    for (int x : {2, 6, 194, 198})
        EXPECT_TRUE(Near(shot.PixelAt(x, 100), Color(1, 0, 0))) << "border at x " << x;
    for (int x : {10, 20, 100, 180, 190})
        EXPECT_TRUE(Near(shot.PixelAt(x, 100), Color(1, 1, 1))) << "middle at x " << x;
}

}  // namespace

namespace {

// The frame-rate overlay: every pixel of its text lies inside its dark box, on a small
// and a large screen.
TEST(UiDrawing, StatsOverlayTextFitsItsBox) {
    for (const Vector2 screen : {Vector2(540, 960), Vector2(1080, 1920)}) {
        SCOPED_TRACE(screen.x);
        engine::testing::HarnessOptions o;
        o.screenWidth = static_cast<int>(screen.x);
        o.screenHeight = static_cast<int>(screen.y);
        engine::testing::Harness h(o);
        h.NewScene();
        AddCamera(Color(0.5f, 0.5f, 0.5f));  // mid grey: the box darker, the text brighter
        auto* rs = RenderSystem::Current();
        rs->showStats = true;
        h.StepFrames(3);
        const Bitmap shot = rs->RenderNow();
        if (shot.empty()) GTEST_SKIP() << "no GL context for the picture";
        int bx0 = shot.width, by0 = shot.height, bx1 = -1, by1 = -1;  // the box
        int tx0 = shot.width, ty0 = shot.height, tx1 = -1, ty1 = -1;  // the text
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const Color32 px = shot.PixelAt(x, y);
                if (px.r < 90 && px.g < 90 && px.b < 90) {
                    bx0 = std::min(bx0, x), by0 = std::min(by0, y);
                    bx1 = std::max(bx1, x), by1 = std::max(by1, y);
                } else if (px.r > 200 && px.g > 200 && px.b > 200) {
                    tx0 = std::min(tx0, x), ty0 = std::min(ty0, y);
                    tx1 = std::max(tx1, x), ty1 = std::max(ty1, y);
                }
            }
        ASSERT_GE(bx1, 0) << "no box";
        ASSERT_GE(tx1, 0) << "no text";
        EXPECT_GE(tx0, bx0);
        EXPECT_GE(ty0, by0);
        EXPECT_LE(tx1, bx1);
        EXPECT_LE(ty1, by1);
    }
}

}  // namespace
