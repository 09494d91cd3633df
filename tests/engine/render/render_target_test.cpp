// Cameras drawing into textures, those textures shown on meshes, and cameras drawing
// over other cameras (the hands and weapon).
#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddCamera;
using rendertest::AddShape;
using rendertest::Near;
using rendertest::Unlit;

namespace {

constexpr int kPreviewLayer = 8;

engine::testing::HarnessOptions Small() {
    engine::testing::HarnessOptions o;
    o.screenWidth = 64;
    o.screenHeight = 64;
    return o;
}

Bitmap Render() {
    return RenderSystem::Current()->RenderNow();
}

// A screen camera over green, and a preview camera aimed at a red block (a yellow one
// above it) on its own layer, drawing into a texture that a quad on screen shows.
class RenderTarget : public ::testing::Test {
  protected:
    RenderTarget() : h(Small()) {
        h.NewScene();
        screen = AddCamera(Color(0, 1, 0));
        screen->cullingMask = ~(1u << kPreviewLayer);
        rt = RenderTexture::Create(32, 32, "Preview");
        preview = GameObject::Create("PreviewCamera")->AddComponent<Camera>();
        preview->transform()->SetPosition({0.8f, 0, 0});
        preview->targetTexture = rt;
        preview->depth = 10;  // higher than the screen's, still drawn first
        preview->cullingMask = 1u << kPreviewLayer;
        preview->clearFlags = CameraClearFlags::SolidColor;
        preview->backgroundColor = Color(0, 0, 1, 0);  // transparent around the model
        for (auto* r : {AddShape("Red", PrimitiveType::Cube, {0.8f, 0, 5}, Unlit(Color::Red()),
                                 Vector3(2.0f)),
                        AddShape("Yellow", PrimitiveType::Cube, {0.8f, 2.2f, 5},
                                 Unlit(Color(1, 1, 0)), Vector3(0.8f))})
            r->gameObject()->SetLayer(kPreviewLayer);
        auto show = Unlit(Color::White(), BlendMode::Transparent);
        show->texture = rt;
        show->cull = CullMode::Off;
        quad = AddShape("Screen", PrimitiveType::Quad, {-0.5f, 0, 2}, show, Vector3(1.2f));
    }
    // A point of the quad (-0.5..0.5 across) on the screen.
    Color32 OnQuad(const Bitmap& img, float u, float v) const {
        const Vector3 p =
            screen->WorldToScreenPoint(quad->transform()->position() + Vector3(u, v, 0) * 1.2f);
        return img.PixelAt(int(p.x), int(p.y));
    }
    engine::testing::Harness h;
    Camera* screen = nullptr;
    Camera* preview = nullptr;
    std::shared_ptr<RenderTexture> rt;
    MeshRenderer* quad = nullptr;
};

TEST_F(RenderTarget, CamerasDrawIntoTheirTextureWithOwnMaskClearDepthAndOrientation) {
    const Bitmap img = Render();
    ASSERT_FALSE(img.empty());
    // The picture, upright: red in the middle, yellow above; the transparent clear
    // lets the screen's green through.
    EXPECT_TRUE(Near(OnQuad(img, 0, 0), Color::Red(), 8)) << OnQuad(img, 0, 0);
    EXPECT_TRUE(Near(OnQuad(img, 0, 0.36f), Color(1, 1, 0), 8)) << OnQuad(img, 0, 0.36f);
    EXPECT_TRUE(Near(OnQuad(img, -0.4f, -0.4f), Color(0, 1, 0), 8)) << OnQuad(img, -0.4f, -0.4f);
    // The screen camera leaves the preview layer out.
    const Vector3 block = screen->WorldToScreenPoint({0.8f, 0, 5});
    EXPECT_TRUE(Near(img.PixelAt(int(block.x), int(block.y)), Color(0, 1, 0)));
    EXPECT_EQ(RenderSystem::Current()->lastFrameStats().cameras, 2);
    EXPECT_EQ(rt->drawCount(), 1);

    // Its projection is in texture pixels; the main camera is the screen's.
    EXPECT_EQ(preview->pixelWidth(), 32);
    EXPECT_NEAR(preview->WorldToScreenPoint({0.8f, 0, 5}).x, 16.0f, 0.01f);
    EXPECT_EQ(Camera::main(), screen);
    screen->SetEnabled(false);
    EXPECT_EQ(Camera::main(), preview);  // the only one left
    screen->SetEnabled(true);

    // Cameras sharing a texture draw into it in their depth order: the later clear wins.
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    other->targetTexture = rt;
    other->clearFlags = CameraClearFlags::SolidColor;
    other->backgroundColor = Color(1, 0, 1);
    other->cullingMask = 0;
    other->depth = 20;
    EXPECT_TRUE(Near(OnQuad(Render(), 0, 0), Color(1, 0, 1), 8));
    other->depth = 5;
    EXPECT_TRUE(Near(OnQuad(Render(), 0, 0), Color::Red(), 8));
    other->SetEnabled(false);

    // A resize takes effect at the next frame; the projection follows.
    ASSERT_TRUE(rt->Resize(64, 32));
    EXPECT_NEAR(preview->aspect(), 2.0f, 1e-5f);
    EXPECT_TRUE(Near(OnQuad(Render(), 0, 0), Color::Red(), 8));
}

TEST_F(RenderTarget, ReleasingOrDroppingTheTextureOrTheCameraNeverCrashes) {
    RenderSystem* rs = RenderSystem::Current();
    ASSERT_FALSE(Render().empty());
    EXPECT_EQ(rs->renderTargetCount(), 1u);

    // The camera goes: the quad keeps the last picture.
    Ref<GameObject> camObject(preview->gameObject());
    Destroy(preview->gameObject());
    h.StepFrames(1);
    ASSERT_FALSE(camObject);
    EXPECT_TRUE(Near(OnQuad(Render(), 0, 0), Color::Red(), 8));

    // Released while a material still shows it and a new camera aims at it: nothing is
    // drawn into it, it shows as transparent, and its buffers are freed.
    auto* again = GameObject::Create("Again")->AddComponent<Camera>();
    again->targetTexture = rt;
    rt->Release();
    const Bitmap img = Render();
    EXPECT_TRUE(Near(OnQuad(img, 0, 0), Color(0, 1, 0), 8)) << OnQuad(img, 0, 0);
    EXPECT_EQ(rs->lastFrameStats().cameras, 1);
    EXPECT_EQ(rs->renderTargetCount(), 0u);

    // A fresh texture dropped by everyone but the GPU side is freed too.
    auto fresh = RenderTexture::Create(16, 16);
    again->targetTexture = fresh;
    Render();
    EXPECT_EQ(rs->renderTargetCount(), 1u);
    again->targetTexture.reset();
    fresh.reset();
    Render();
    EXPECT_EQ(rs->renderTargetCount(), 0u);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(RenderTarget, SizesOutsideTheLimitsAreRefusedWithALogLine) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{0, 64}, Case{64, 0}, Case{-5, 5},
                         Case{RenderTexture::kMaxSide + 1, 8}, Case{8, 100000}}) {
        const int before = h.log().Count(LogLevel::Error);
        EXPECT_EQ(RenderTexture::Create(c.w, c.h, "Bad"), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(h.log().Count(LogLevel::Error), before + 1);
        EXPECT_FALSE(rt->Resize(c.w, c.h));
        EXPECT_EQ(rt->width(), 32);
    }
    EXPECT_NE(RenderTexture::Create(RenderTexture::kMaxSide, 1), nullptr);

    // In content: a camera's own target, with a bad size named by file and key.
    const Json good = Json::parse(
        R"({"name": "Scope", "components": [{"type": "Camera", "targetTexture": {"width": 256, "height": 128}}]})");
    auto scopePrefab = Prefab::FromJson(good, "Prefabs/Scope.json", "Prefabs/Scope");
    ASSERT_NE(scopePrefab, nullptr);
    GameObject* scope = Instantiate(*scopePrefab);
    ASSERT_NE(scope, nullptr);
    Camera* cam = scope->GetComponent<Camera>();
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->pixelHeight(), 128);
    // A copy draws into a texture of its own.
    GameObject* copy = Instantiate(scope);
    ASSERT_TRUE(copy->GetComponent<Camera>()->targetTexture);
    EXPECT_NE(copy->GetComponent<Camera>()->targetTexture, cam->targetTexture);
    EXPECT_EQ(copy->GetComponent<Camera>()->targetTexture->width(), 256);

    h.log().Clear();
    const Json bad = Json::parse(
        R"({"name": "Scope", "components": [{"type": "Camera", "targetTexture": {"width": 0, "height": 128}}]})");
    auto broken = Prefab::FromJson(bad, "Prefabs/BadScope.json", "Prefabs/BadScope");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->root()->GetComponent<Camera>()->targetTexture);
    EXPECT_TRUE(h.log().Contains("Prefabs/BadScope.json"));
    EXPECT_TRUE(h.log().Contains("targetTexture"));
}

// The hands and weapon: their own layer, a near plane of a few centimetres, drawn by a
// later camera that clears depth only, so they show over a wall the weapon reaches into.
TEST_F(RenderTarget, OverlayCameraDrawsTheWeaponOverTheWorldClearingDepthOnly) {
    constexpr int kHands = 9;
    screen->cullingMask &= ~(1u << kHands);
    screen->nearClipPlane = 0.3f;
    AddShape("Wall", PrimitiveType::Cube, {0, 0, 0.45f}, Unlit(Color(0.5f, 0.5f, 0.5f)),
             {10, 10, 0.1f});
    auto* weapon = AddShape("Weapon", PrimitiveType::Cube, {0.06f, -0.04f, 0.5f},
                            Unlit(Color(0.17f, 0.24f, 0.4f)), {0.04f, 0.04f, 0.6f});
    weapon->gameObject()->SetLayer(kHands);
    auto* hands = GameObject::Create("HandsCamera")->AddComponent<Camera>();
    hands->depth = 1;
    hands->nearClipPlane = 0.02f;
    hands->clearFlags = CameraClearFlags::Depth;
    hands->cullingMask = 1u << kHands;

    const Bitmap img = Render();
    ASSERT_FALSE(img.empty());
    // The weapon's far end lies behind the wall, yet it shows; the wall is kept around it.
    const Vector3 tip = hands->WorldToScreenPoint({0.06f, -0.04f, 0.7f});
    EXPECT_TRUE(Near(img.PixelAt(int(tip.x), int(tip.y)), Color(0.17f, 0.24f, 0.4f), 6))
        << img.PixelAt(int(tip.x), int(tip.y));
    EXPECT_TRUE(Near(img.PixelAt(8, 56), Color(0.5f, 0.5f, 0.5f), 6)) << img.PixelAt(8, 56);
    // The preview camera of the same frame draws into its texture (hidden by the wall).
    EXPECT_EQ(rt->drawCount(), 1);
    EXPECT_EQ(RenderSystem::Current()->lastFrameStats().cameras, 3);

    // Drawn by the world camera alone, the wall hides that end.
    hands->SetEnabled(false);
    screen->cullingMask |= 1u << kHands;
    const Bitmap alone = Render();
    EXPECT_TRUE(Near(alone.PixelAt(int(tip.x), int(tip.y)), Color(0.5f, 0.5f, 0.5f), 6));
}

}  // namespace
