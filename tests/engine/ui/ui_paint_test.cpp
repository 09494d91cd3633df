#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::Near;

namespace {

// A canvas scaled from 1080 x 1920 onto a 270 x 480 screen: one UI unit is a quarter pixel.
GameObject* MakeCanvas(int order) {
    GameObject* g = GameObject::Create("Canvas");
    g->transform()->EnsureRect();
    g->AddComponent<Canvas>()->sortingOrder = order;
    g->AddComponent<CanvasScaler>();
    return g;
}

GameObject* MakeRect(Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create("r", parent);
    RectData& r = g->transform()->EnsureRect();
    r.sizeDelta = size;
    r.anchoredPosition = pos;
    RectTransformUtil::Sync(g->transform());
    return g;
}

int Count(const engine::Bitmap& img, const Rect& r, Color c) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
        for (int x = int(r.x); x < int(r.xMax()); ++x)
            n += Near(img.PixelAt(x, y), c, 24);
    return n;
}

// A 270 x 480 screen with a camera, drawn offscreen.
class UiPaint : public ::testing::Test {
  protected:
    static engine::testing::HarnessOptions Small() {
        engine::testing::HarnessOptions o;
        o.screenWidth = 270;
        o.screenHeight = 480;
        return o;
    }
    UiPaint() : h(Small()) {
        h.NewScene();
        rendertest::AddCamera();
    }
    engine::testing::Harness h;
};

TEST_F(UiPaint, DrawsCanvasesInOrderWithMasksGroupsFillsAndTexts) {
    // Back canvas: a blue panel (400 x 400 units = 100 x 100 px at the centre).
    GameObject* back = MakeCanvas(0);
    auto* panel = MakeRect(back->transform(), {0, 0}, {400, 400})->AddComponent<engine::Image>();
    panel->color = Color(0, 0, 1);
    // Front canvas drawn later: a half-transparent white square over the panel's
    // left part, and a text.
    GameObject* front = MakeCanvas(3);
    auto* veil = MakeRect(front->transform(), {-100, 0}, {200, 400})->AddComponent<engine::Image>();
    veil->color = Color(1, 1, 1);
    veil->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* label = MakeRect(front->transform(), {0, 600}, {1000, 200})->AddComponent<Text>();
    label->text = "Chapter 3 第三章";
    label->fontSize = 80;  // 20 px on screen
    label->color = Color(1, 1, 0);
    // A masked strip: only the part inside its parent's rectangle shows.
    auto* mask = MakeRect(front->transform(), {0, -600}, {200, 200});
    mask->AddComponent<RectMask2D>();
    auto* wide = MakeRect(mask->transform(), {0, 0}, {800, 100})->AddComponent<engine::Image>();
    wide->color = Color(0, 1, 0);
    // A bar filled halfway from the left.
    auto* bar = MakeRect(back->transform(), {0, -300}, {400, 40})->AddComponent<engine::Image>();
    bar->color = Color(1, 0, 0);
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    h.StepFrames(1);
    const engine::Bitmap img = RenderSystem::Current()->RenderNow();
    EXPECT_TRUE(Near(img.PixelAt(160, 240), Color(0, 0, 1)));           // panel only
    EXPECT_TRUE(Near(img.PixelAt(110, 240), Color(0.5f, 0.5f, 1.0f)));  // veil over the panel
    EXPECT_GT(Count(img, Rect(0, 370, 270, 40), Color(1, 1, 0)), 60);   // the text's glyphs
    EXPECT_TRUE(Near(img.PixelAt(135, 90), Color(0, 1, 0)));            // inside the mask
    EXPECT_TRUE(Near(img.PixelAt(200, 90), Color::Black()));            // clipped
    EXPECT_TRUE(Near(img.PixelAt(100, 165), Color(1, 0, 0)));           // filled half
    EXPECT_TRUE(Near(img.PixelAt(170, 165), Color::Black()));
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(UiPaint, TiledImagesRepeatTheirSpriteAtItsOwnSize) {
    GameObject* canvas = MakeCanvas(0);
    // A 128 px picture at 100 px per unit on a 0.25 px-per-unit canvas: 32 px tiles,
    // on a 100 x 100 px rectangle.
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = "Showcase/Textures/crate";
    sprite->textureSize = {128, 128};
    sprite->rect = UIRect(0, 0, 128, 128);
    auto* tiled = MakeRect(canvas->transform(), {0, 0}, {400, 400})->AddComponent<engine::Image>();
    tiled->sprite = sprite;
    tiled->type = engine::Image::Type::Tiled;
    h.StepFrames(1);
    const engine::Bitmap img = RenderSystem::Current()->RenderNow();
    int same = 0, probes = 0;
    for (int y = 200; y < 230; y += 3)
        for (int x = 90; x < 120; x += 3) {
            ++probes;
            const Color32 a = img.PixelAt(x, y), b = img.PixelAt(x + 32, y);
            same +=
                std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
        }
    EXPECT_GT(same, probes * 9 / 10);  // one tile to the right looks the same
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(UiPaint, RotatedImagesAreDrawnTurned) {
    GameObject* canvas = MakeCanvas(0);
    // A 100 x 100 px white square turned 45 degrees: a diamond.
    GameObject* square = MakeRect(canvas->transform(), {0, 0}, {400, 400});
    square->AddComponent<engine::Image>()->color = Color(1, 1, 1);
    square->transform()->SetLocalEulerAngles({0, 0, 45});
    RectTransformUtil::Sync(square->transform());
    h.StepFrames(1);
    const engine::Bitmap img = RenderSystem::Current()->RenderNow();
    EXPECT_TRUE(Near(img.PixelAt(135, 240), Color(1, 1, 1)));  // the centre
    EXPECT_TRUE(
        Near(img.PixelAt(135, 240 + 65), Color(1, 1, 1)));  // the top point reaches ~70 px up
    EXPECT_TRUE(Near(img.PixelAt(135 + 45, 240 + 45), Color::Black()));  // the square's old corner
}

}  // namespace
