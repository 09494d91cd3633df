/*
 * Checks that merging static scenery lowers the draw calls without visibly changing the picture.
 * The scene is first drawn with nothing static; that picture is the reference for the merged one
 * and for the later changes. The steps build on each other, so their order matters: merge, move a
 * piece, take it out of the batch and put it back, then destroy another.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddShape;

namespace {

// Counts pixels whose red, green and blue differences add up to more than 12: 4 in each channel is
// ignored, 5 + 4 + 4 counts. Alpha is skipped. Both pictures must have the same size, as `b` is
// read with the indices of `a`.
int DifferentPixels(const Bitmap& a, const Bitmap& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
            12)
            ++n;
    return n;
}

TEST(StaticBatch, MergesStaticSceneryAndFollowsChanges) {
    engine::testing::HarnessOptions o;
    o.screenWidth = 96;
    o.screenHeight = 128;
    engine::testing::Harness h(o);
    h.NewScene();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({6, 6, -12});
    camGo->transform()->SetEulerAngles({25, 0, 0});
    camGo->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    auto stone = Material::Create("stone", Color(0.6f, 0.6f, 0.65f));
    auto wood = Material::Create("wood", Color(0.6f, 0.4f, 0.2f));
    std::vector<MeshRenderer*> scenery;
    // Eight pieces to a row in five rows, with x from 1 to 11.5 and z from 0 to 6. Odd pieces are
    // stone and even ones wood, so each batch mixes all three shapes.
    for (int i = 0; i < 40; ++i) {
        const PrimitiveType shape = i % 3 == 0   ? PrimitiveType::Cylinder
                                    : i % 3 == 1 ? PrimitiveType::Cube
                                                 : PrimitiveType::Sphere;
        scenery.push_back(AddShape("s", shape,
                                   {float(i % 8) * 1.5f + 1.0f, 0.5f, float(i / 8) * 1.5f},
                                   i % 2 ? stone : wood, Vector3(0.8f)));
    }
    // One mirrored piece: its faces must still face out once merged.
    scenery[5]->transform()->SetLocalScale({-0.8f, 0.8f, 0.8f});
    auto* rs = RenderSystem::Current();
    const Bitmap loose = rs->RenderNow();
    // Copied as a number now, since the stats describe the last frame and more frames follow.
    const int looseCalls = rs->lastFrameStats().drawCalls;

    for (auto* r : scenery)
        r->isStatic = true;
    const Bitmap merged = rs->RenderNow();
    const FrameStats& stats = rs->lastFrameStats();
    EXPECT_EQ(stats.staticBatches, 2);  // one per material in one ground cell
    EXPECT_LT(stats.drawCalls, looseCalls);
    EXPECT_LT(DifferentPixels(loose, merged), 30);

    // Moving or removing a static piece shows at the next frame.
    scenery[0]->transform()->SetPosition({0, 4, 3});
    // The piece is still marked static here, so the merged geometry itself has to follow the move.
    Bitmap moved = rs->RenderNow();
    EXPECT_GT(DifferentPixels(merged, moved), 10);
    // No longer static and back at its first position, the piece must be drawn exactly once, so
    // the picture matches the reference again.
    scenery[0]->isStatic = false;
    scenery[0]->transform()->SetPosition({1.0f, 0.5f, 0.0f});
    EXPECT_LT(DifferentPixels(loose, rs->RenderNow()), 30);
    // Removed at once, because no frame is stepped before the next picture. scenery[1] must not be
    // used after this.
    DestroyImmediate(scenery[1]->gameObject());
    EXPECT_GT(DifferentPixels(loose, rs->RenderNow()), 10);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
