/*
 * Renders the same small scene with the debug overlay off, on and off again, and counts lit pixels
 * in each half of the captured frame. Nothing in the scene has a visible mesh, so whatever lights
 * up comes from the overlay.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;

namespace {

// Counts the pixels in columns x0 up to but not including x1 whose channels sum to more than 60,
// so a nearly black background does not count.
int Lit(const Bitmap& img, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color32 c = img.PixelAt(x, y);
            n += c.r + c.g + c.b > 60;
        }
    return n;
}

TEST(DebugDraw, CollidersAndOtherCamerasShowOnlyWhileOn) {
    engine::testing::HarnessOptions o;
    o.screenWidth = 96;
    o.screenHeight = 96;
    engine::testing::Harness h(o);
    h.NewScene();
    rendertest::AddCamera()->mainCamera = true;
    auto* box = GameObject::Create("box");  // left half of the view
    box->transform()->SetPosition({-1.5f, 0, 6});
    box->AddComponent<BoxCollider>();
    auto* other = GameObject::Create("other cam");  // right half, looking away
    other->transform()->SetPosition({1.5f, 0, 3});
    auto* second = other->AddComponent<Camera>();
    second->depth = -1;
    // With no layers to render, this camera can add nothing of its own to the picture.
    second->cullingMask = 0;
    auto* rs = RenderSystem::Current();
    auto frame = [&] {
        // The capture is requested before the step, so that the frame about to be rendered is the
        // one kept.
        rs->RequestCapture();
        h.StepFrames(1);
        return rs->capturedFrame();
    };
    const Bitmap off = frame();
    EXPECT_EQ(Lit(off, 0, 96), 0);
    rs->showDebug = true;
    const Bitmap on = frame();
    EXPECT_GT(Lit(on, 0, 48), 20);   // the collider's wireframe
    EXPECT_GT(Lit(on, 48, 96), 20);  // the other camera's view volume
    rs->showDebug = false;
    EXPECT_EQ(Lit(frame(), 0, 96), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
