// Canvases standing in the world (health bars) and raw images showing a camera's picture.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddShape;
using rendertest::Near;
using rendertest::Unlit;

namespace {

const Color kSky(0.1f, 0.1f, 0.3f);
const Color kBar(0.9f, 0.15f, 0.1f);
const Color kWall(0.5f, 0.5f, 0.5f);

GameObject* MakeRect(Transform* parent, Vector2 pos, Vector2 size, const char* name = "r") {
    GameObject* g = GameObject::Create(name, parent);
    RectData& r = g->transform()->EnsureRect();
    r.sizeDelta = size;
    r.anchoredPosition = pos;
    RectTransformUtil::Sync(g->transform());
    return g;
}

// A 128 x 128 screen, a camera at the origin looking along +Z.
class WorldCanvas : public ::testing::Test {
  protected:
    static engine::testing::HarnessOptions Small() {
        engine::testing::HarnessOptions o;
        o.screenWidth = 128;
        o.screenHeight = 128;
        return o;
    }
    WorldCanvas() : h(Small()) {
        h.NewScene();
        cam = rendertest::AddCamera(kSky);
    }
    // A 100 x 20 unit bar at 0.01 m per unit (1 m x 0.2 m) standing at `at`.
    Canvas* Bar(Vector3 at, bool faceCamera = false) {
        GameObject* g = GameObject::Create("HealthBar");
        RectData& r = g->transform()->EnsureRect();
        r.sizeDelta = {100, 20};
        auto* canvas = g->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::WorldSpace;
        canvas->faceCamera = faceCamera;
        g->transform()->SetPosition(at);
        g->transform()->SetLocalScale(Vector3(0.01f));
        GameObject* fill = MakeRect(g->transform(), {0, 0}, {100, 20}, "Fill");
        fill->AddComponent<Image>()->color = kBar;
        return canvas;
    }
    Color32 At(const Bitmap& img, Vector3 world) const {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return img.PixelAt(int(s.x), int(s.y));
    }
    int BarPixelsInRow(const Bitmap& img, int y) const {
        int n = 0;
        for (int x = 0; x < img.width; ++x)
            n += Near(img.PixelAt(x, y), kBar, 10);
        return n;
    }
    Bitmap Render() { return RenderSystem::Current()->RenderNow(); }
    engine::testing::Harness h;
    Camera* cam = nullptr;
};

TEST_F(WorldCanvas, DrawnInTheWorldAtItsSizeInMetresAndHiddenByWhatStandsInFront) {
    Canvas* open = Bar({-1.0f, 0.5f, 5});  // in the open
    Bar({1.0f, 0.5f, 5});                  // behind a wall
    AddShape("Wall", PrimitiveType::Cube, {1.0f, 0.5f, 3}, Unlit(kWall), {1.5f, 1.0f, 0.2f});
    AddShape("Back", PrimitiveType::Cube, {-1.0f, 0.5f, 7}, Unlit(kWall), {1.5f, 1.0f, 0.2f});
    // A label over the open bar: glyphs come from the font atlas like on screen.
    auto* label = MakeRect(open->transform(), {0, 45}, {100, 60}, "Label")->AddComponent<Text>();
    label->text = "88";
    label->fontSize = 50;
    h.StepFrames(1);
    const Bitmap img = Render();
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(Near(At(img, {-1.0f, 0.5f, 5}), kBar, 10)) << At(img, {-1.0f, 0.5f, 5});
    int white = 0;
    const Vector3 text = cam->WorldToScreenPoint({-1.0f, 0.95f, 5});
    for (int y = int(text.y) - 6; y <= int(text.y) + 6; ++y)
        for (int x = int(text.x) - 10; x <= int(text.x) + 10; ++x)
            white += Near(img.PixelAt(x, y), Color::White(), 60);
    EXPECT_GT(white, 6);
    EXPECT_TRUE(Near(At(img, {1.0f, 0.5f, 5}), kWall, 4)) << At(img, {1.0f, 0.5f, 5});
    // One metre at five metres: 128 / (2 * 5 * tan 30°) = 22 pixels.
    const int row = int(cam->WorldToScreenPoint({-1.0f, 0.5f, 5}).y);
    EXPECT_NEAR(BarPixelsInRow(img, row), 22, 2);
    // Not in the screen-space list, and pointer input passes through it.
    const Vector3 s = cam->WorldToScreenPoint({-1.0f, 0.5f, 5});
    EXPECT_TRUE(UISystem::Current()->Raycast(Vector2(s)).empty());
}

TEST_F(WorldCanvas, FacesTheCameraWhenAskedAndFollowsTheCullingMask) {
    // Turned edge-on to the camera: a thin line at most, unless it faces the camera.
    Canvas* edge = Bar({0, 0, 5});
    edge->transform()->SetRotation(QuatFromEuler({0, 90, 0}));
    h.StepFrames(1);
    const int row = 64;
    EXPECT_LE(BarPixelsInRow(Render(), row), 2);
    edge->faceCamera = true;
    EXPECT_NEAR(BarPixelsInRow(Render(), row), 22, 2);

    // A billboard follows the camera as it turns.
    cam->transform()->SetRotation(QuatFromEuler({0, 20, 0}));
    cam->transform()->SetPosition({-1.8f, 0, 0});
    const Bitmap turned = Render();
    EXPECT_TRUE(Near(At(turned, {0, 0, 5}), kBar, 10)) << At(turned, {0, 0, 5});
    EXPECT_NEAR(BarPixelsInRow(turned, int(cam->WorldToScreenPoint({0, 0, 5}).y)), 21, 3);

    // Cameras leave out a canvas whose layer is not in their mask.
    edge->gameObject()->SetLayer(5);
    cam->cullingMask = ~(1u << 5);
    EXPECT_EQ(BarPixelsInRow(Render(), int(cam->WorldToScreenPoint({0, 0, 5}).y)), 0);
}

TEST_F(WorldCanvas, RawImageShowsWhatACameraDrawsIntoItsTexture) {
    // A red block on its own layer, seen by a camera that draws into a texture with a
    // transparent clear; a navy panel with a raw image on a screen canvas shows it.
    constexpr int kPreview = 8;
    cam->cullingMask = ~(1u << kPreview);
    AddShape("Model", PrimitiveType::Cube, {50, 0, 4}, Unlit(kBar), Vector3(1.5f))
        ->gameObject()
        ->SetLayer(kPreview);
    // A half-clear white card beside it, blended into the clear picture.
    auto* card = AddShape("Card", PrimitiveType::Quad, {49.2f, 0, 3},
                          Unlit(Color(1, 1, 1, 0.5f), BlendMode::Transparent), Vector3(0.6f));
    card->gameObject()->SetLayer(kPreview);
    auto* preview = GameObject::Create("PreviewCamera")->AddComponent<Camera>();
    preview->transform()->SetPosition({50, 0, 0});
    preview->targetTexture = RenderTexture::Create(64, 64, "Preview");
    preview->cullingMask = 1u << kPreview;
    preview->clearFlags = CameraClearFlags::SolidColor;
    preview->backgroundColor = Color(0, 0, 0, 0);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->transform()->EnsureRect();
    canvas->AddComponent<Canvas>();
    const Color navy(0.12f, 0.15f, 0.22f);
    MakeRect(canvas->transform(), {0, 0}, {100, 100}, "Panel")->AddComponent<Image>()->color = navy;
    auto* raw = MakeRect(canvas->transform(), {0, 0}, {80, 80}, "View")->AddComponent<RawImage>();
    raw->camera = preview;
    h.StepFrames(1);
    Bitmap img = Render();
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(Near(img.PixelAt(64, 64), kBar, 8)) << img.PixelAt(64, 64);
    EXPECT_TRUE(Near(img.PixelAt(64 - 36, 64 - 36), navy, 4)) << img.PixelAt(28, 28);
    // Half of the card's white over the panel, not a quarter (premultiplied colour).
    const Color half = Color::Lerp(navy, Color::White(), 0.5f);
    EXPECT_TRUE(Near(img.PixelAt(46, 64), half, 10)) << img.PixelAt(46, 64);

    // The camera gone: no picture, no crash; a texture set directly shows too.
    auto kept = preview->targetTexture;
    Destroy(preview->gameObject());
    h.StepFrames(1);
    EXPECT_EQ(raw->shownTexture(), nullptr);
    raw->runtimeTexture = kept;
    img = Render();
    EXPECT_TRUE(Near(img.PixelAt(64, 64), kBar, 8)) << img.PixelAt(64, 64);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
