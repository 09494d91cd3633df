/*
 * Drives the sound, vibration, line, ripple, grid and mesh-combining components and checks their
 * results on the engine objects they feed. The fixture opens a new scene for each test and resets
 * the process-wide vibration sender and preferences afterwards. Several tests first give a
 * component an impossible size and check the corrected value, then kick it and step time until it
 * has settled. The settling checks depend on the time stepped, so changed relaxation rates need
 * changed waits.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/platform/sample_sound_2d.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/animator_feedback.h"
#include "src/shooting/combine_meshes.h"
#include "src/shooting/show_line_effect.h"
#include "src/shooting/show_ripple_effect.h"
#include "src/shooting/sk_tools.h"
#include "src/shooting/vector_grid.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class FeedbackTest : public ::testing::Test {
  protected:
    FeedbackTest() {
        engine::Preferences::Close();
        h.NewScene();
    }
    ~FeedbackTest() override {
        // The sender is static and a test's lambda captures its local vector by reference, so it
        // must be removed before another test can trigger it.
        SKTools::SetTapticSender({});
        engine::Preferences::Close();
    }
    engine::testing::Harness h;
};

TEST_F(FeedbackTest, AnimationEventsPlayTheTablesSoundAndAThrottledPulse) {
    auto* platform = GameObject::Create("__orloapplication__");
    engine::DontDestroyOnLoad(platform);
    platform->AddComponent<Sound2D>();
    Sound2DKey2AudioProxy::Install();
    GameObject* go = GameObject::Create("Weapon");
    go->AddComponent<AnimatorPlaySound>();
    go->AddComponent<AnimatorPlayTaptic>();
    std::vector<SKTools::TapticImpactType> pulses;
    SKTools::SetTapticSender([&](SKTools::TapticImpactType t) { pulses.push_back(t); });

    // The return value counts the receivers: exactly one component on the object handles the
    // message.
    EXPECT_EQ(go->SendMessage("PlaySound", std::string("reload")), 1);
    // This must stop the test on failure, because the lookup by index on the next line would
    // insert an empty entry for a missing key.
    ASSERT_TRUE(SampleSound2D::sSoundKeys.count("reload"));
    engine::AudioSource* a = Sound2D::QueryEffect(SampleSound2D::sSoundKeys["reload"]);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->clip, nullptr);

    // The event's number chooses the strength; 2 arrives at the sender as Heavy.
    EXPECT_EQ(go->SendMessage("PlayTaptic", 2), 1);
    go->SendMessage("PlayTaptic", 1);  // inside the cool-down: dropped
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0], SKTools::TapticImpactType::Heavy);
    h.log().Clear();
    // No time has been stepped since the accepted pulse, so an unknown number is reported even
    // during the cool-down.
    go->SendMessage("PlayTaptic", 7);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no vibration 7"));
}

TEST_F(FeedbackTest, TheLineWaveScrollsOnePointPerShiftAndAKickRelaxes) {
    GameObject* go = GameObject::Create("Line");
    go->AddComponent<engine::LineRenderer>();
    auto* e = go->AddComponent<ShowLineEffect>();
    e->PointCount = 1;  // too few to draw a line: bounded, logged
    e->strengh = 0.5f;
    h.StepFrames(1);
    // The corrected count is written back to the public field: 1 becomes 2, the fewest points that
    // make a line.
    EXPECT_EQ(e->PointCount, 2);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "PointCount 1"));
    e->PointCount = 12;
    // Start is called again by hand because the points were already laid out for the old count.
    e->Start();
    ASSERT_EQ(e->line->positionCount(), 12);
    EXPECT_FLOAT_EQ(e->points.front().x, 0);
    EXPECT_FLOAT_EQ(e->points.back().x, 1);
    std::vector<float> before;
    for (const Vector3& p : e->points)
        before.push_back(p.y);
    // Just over a tenth of a second gives exactly one shift. Only heights travel: point 3 takes
    // the old height of point 4 and stays at x = 3/11. The last point gets a new height, so the
    // loop stops before it.
    h.StepSeconds(0.11f);
    for (size_t i = 0; i + 1 < before.size(); ++i) {
        EXPECT_FLOAT_EQ(e->points[i].y, before[i + 1]) << i;
        EXPECT_FLOAT_EQ(e->points[i].x, static_cast<float>(i) / 11.0f);
    }
    // The kick decays back to 0.5, the strength that was set before the component's first frame.
    e->SetStrengh(3);
    h.StepSeconds(3);
    EXPECT_NEAR(e->strengh, 0.5f, 0.01f);
}

// A size within the limits is kept, one that is too small is raised and one that is too large is
// cut. The texture and the row of heights must both follow the corrected width, not the
// rectangle's.
TEST_F(FeedbackTest, TheRippleIsBoundedToASizeItsBurstsFitAndRelaxes) {
    struct Case {
        int w, h;
        int ew, eh;  // expected
    } cases[] = {
        {400, 200, 400, 200}, {50, 2, ShowRippleEffect::kMinWidth, 4}, {9000, 9000, 2048, 1024}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Ripple");
        auto* img = go->AddComponent<engine::RawImage>();
        engine::RectTransformUtil::SetSize(go->transform(),
                                           {static_cast<float>(c.w), static_cast<float>(c.h)});
        auto* r = go->AddComponent<ShowRippleEffect>();
        h.StepFrames(1);
        EXPECT_EQ(r->width, c.ew) << c.w;
        EXPECT_EQ(r->height, c.eh) << c.w;
        ASSERT_NE(r->texture, nullptr);
        EXPECT_EQ(img->runtimeTexture, r->texture);
        EXPECT_EQ(r->texture->width(), c.ew);
        // Repeated bursts without a frame between them must neither resize the heights nor push a
        // burst past the edges.
        for (int k = 0; k < 20; ++k)
            r->SetStrengh(ShowRippleEffect::RippleImpactType::Heavy);
        EXPECT_EQ(r->Pixels.size(), static_cast<size_t>(c.ew));
        EXPECT_GE(r->randomA, 10);
        // A burst covers kSegment entries from its start, so the last start must leave that many
        // before the end of the array.
        EXPECT_LE(r->randomC + ShowRippleEffect::kSegment, c.ew);
        if (c.w == 400) {  // the content size: a visible burst that relaxes to a line
            const float peak = *std::max_element(r->Pixels.begin(), r->Pixels.end());
            EXPECT_GT(peak, 5.0f);
            // The resting height is 1, not 0, and four seconds are enough to come within 0.05 of
            // it.
            h.StepSeconds(4);
            for (float p : r->Pixels)
                EXPECT_NEAR(p, 1.0f, 0.05f);
        }
        engine::Destroy(go);
        // Steps a frame so the destroyed object is gone before the next case creates its own.
        h.StepFrames(1);
    }
}

TEST_F(FeedbackTest, TheGridRipplesUnderAForceAndSettlesBack) {
    GameObject* go = GameObject::Create("Grid");
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    auto* g = go->AddComponent<VectorGrid>();
    g->m_GridWidth = 9;
    g->m_GridHeight = 9;
    g->m_GridScale = 1;
    g->m_LooseSpringInterval = 0;  // would divide by zero
    g->m_ClampEdges = true;
    g->Build();
    EXPECT_EQ(g->m_LooseSpringInterval, 1);
    // A 9 by 9 grid has 81 points and 8 by 8 cells of two triangles each, 128 in all.
    EXPECT_EQ(go->GetComponent<engine::MeshFilter>()->mesh->vertices().size(), 81u);
    EXPECT_EQ(go->GetComponent<engine::MeshFilter>()->mesh->triangleCount(), 8 * 8 * 2);
    const Vector3 centre = g->Point(4, 4).m_OriginalPosition;
    // The force is given in world space, half a unit below the centre on z, so the push away from
    // it goes towards +z.
    g->AddGridForce(go->transform()->TransformPoint(centre + Vector3(0, 0, -0.5f)), 400.0f, 3,
                    engine::Color(1, 0, 0, 1), true);
    h.StepFrames(3);
    EXPECT_GT(g->Point(4, 4).m_Position.z, 0.01f);  // pushed away from the force
    EXPECT_EQ(g->Point(0, 0).m_Position, g->Point(0, 0).m_OriginalPosition);  // held edge
    // The red tint lowers green; after the wait below, green has climbed back over 0.9.
    EXPECT_LT(g->Point(4, 4).m_Color.g, 0.9f);                                // tinted
    h.StepSeconds(10);
    EXPECT_LT(glm::distance(g->Point(4, 4).m_Position, centre), 0.02f);
    EXPECT_GT(g->Point(4, 4).m_Color.g, 0.9f);

    // Sizes are corrected in the frame that notices the change: 0 becomes 2, the least that still
    // forms a cell, and 100000 becomes kMaxSide.
    g->m_GridWidth = 0;  // a size change rebuilds; an impossible one is bounded
    h.StepFrames(1);
    EXPECT_EQ(g->m_GridWidth, 2);
    g->m_GridHeight = 100000;
    h.StepFrames(1);
    EXPECT_EQ(g->m_GridHeight, VectorGrid::kMaxSide);
}

// The root stands at x = 10 so that a mix-up of world and local space shows. Vertices kept in
// world space would be moved by the root a second time and appear near x = 20.
TEST_F(FeedbackTest, CombinedMeshesStayWhereTheyWereAwayFromTheOrigin) {
    GameObject* root = GameObject::Create("Props");
    root->transform()->SetPosition({10, 0, 0});
    auto* combine = root->AddComponent<CombineMeshes>();
    (void)combine;
    for (int i = 0; i < 2; ++i) {
        GameObject* c = GameObject::Create("Crate");
        c->transform()->SetParent(root->transform(), false);
        c->transform()->SetLocalPosition({i * 3.0f, 0.5f, 0});
        c->AddComponent<engine::MeshFilter>()->mesh =
            engine::Mesh::Primitive(engine::PrimitiveType::Cube);
        c->AddComponent<engine::MeshRenderer>();
    }
    // Combining happens in the first frame, so the crates must be in place before it.
    h.StepFrames(1);
    auto* mf = root->GetComponent<engine::MeshFilter>();
    ASSERT_NE(mf, nullptr);
    ASSERT_NE(mf->mesh, nullptr);
    // Each crate keeps its own submesh, and the renderer needs one material for each of them.
    EXPECT_EQ(mf->mesh->subMeshCount(), 2);
    EXPECT_EQ(root->GetComponent<engine::MeshRenderer>()->materials.size(), 2u);
    for (engine::Transform* child : root->transform()->Children())
        EXPECT_FALSE(child->gameObject()->activeSelf());
    // In the root's space: from -0.5 to 3.5 along x, so in the world 9.5 to 13.5.
    const engine::Bounds b = mf->mesh->bounds();
    EXPECT_NEAR(b.center.x - b.extents.x, -0.5f, 1e-4f);
    EXPECT_NEAR(b.center.x + b.extents.x, 3.5f, 1e-4f);
}

}  // namespace
}  // namespace game
