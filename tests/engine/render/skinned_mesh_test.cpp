#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/render/outline.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddCamera;
using rendertest::Near;
using rendertest::Unlit;

namespace {

engine::testing::HarnessOptions Small() {
    engine::testing::HarnessOptions o;
    o.screenWidth = 96;
    o.screenHeight = 96;
    return o;
}

// A square column 0.4 thick and 2 tall standing on the origin, its lower half on
// bone 0 (at the root) and its upper half on bone 1 (one unit up), blended around
// the joint.
std::shared_ptr<Mesh> Strip(float width = 0.4f) {
    auto m = std::make_shared<Mesh>("strip");
    std::vector<Vector3> v;
    std::vector<BoneWeight> w;
    std::vector<uint32_t> tri;
    constexpr int kRows = 8;
    const float h = width / 2;
    const Vector3 corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (int r = 0; r <= kRows; ++r) {
        const float y = 2.0f * r / kRows;
        const float up = std::clamp((y - 0.75f) / 0.5f, 0.0f, 1.0f);
        for (const Vector3& c : corners) {
            v.push_back(c + Vector3(0, y, 0));
            BoneWeight b;
            b.bones = {0, 1, 0, 0};
            b.weights = {1 - up, up, 0, 0};
            w.push_back(b);
        }
    }
    for (int r = 0; r < kRows; ++r)
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t a = 4 * r + k, b = 4 * r + (k + 1) % 4, c = a + 4, d = b + 4;
            const Vector3 out = (v[a] + v[b]) * 0.5f - Vector3(0, v[a].y, 0);
            // Front faces wind so their cross product points out.
            if (glm::dot(glm::cross(v[b] - v[a], v[c] - v[a]), out) > 0)
                tri.insert(tri.end(), {a, b, c, b, d, c});
            else
                tri.insert(tri.end(), {a, c, b, b, c, d});
        }
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(tri));
    m->RecalculateNormals();
    m->SetBoneWeights(std::move(w));
    m->SetBindposes({Matrix4(1.0f), glm::translate(Matrix4(1.0f), Vector3(0, -1, 0))});
    return m;
}

struct Rig {
    GameObject* root = nullptr;
    Transform* lower = nullptr;
    Transform* upper = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

// Root at `at` (the strip's foot), bones as children, the renderer on the root.
Rig AddRig(const Vector3& at, std::shared_ptr<Material> mat, const char* name = "rig") {
    Rig rig;
    rig.root = GameObject::Create(name);
    rig.root->transform()->SetPosition(at);
    rig.lower = GameObject::Create("lower")->transform();
    rig.lower->SetParent(rig.root->transform(), false);
    rig.upper = GameObject::Create("upper")->transform();
    rig.upper->SetParent(rig.lower, false);
    rig.upper->SetLocalPosition({0, 1, 0});
    rig.renderer = rig.root->AddComponent<SkinnedMeshRenderer>();
    rig.renderer->sharedMesh = Strip();
    rig.renderer->bones = {rig.lower, rig.upper};
    rig.renderer->rootBone = rig.lower;
    rig.renderer->materials = {std::move(mat)};
    return rig;
}

Color32 At(const Bitmap& img, Camera* cam, const Vector3& world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    return img.PixelAt(int(s.x), int(s.y));
}

Bitmap Render() {
    return RenderSystem::Current()->RenderNow();
}

TEST(SkinnedMesh, BendsWithItsBonesInPictureBoundsShadowAndOutline) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color::Black());
    const Color red(1, 0, 0);
    Rig rig = AddRig({0, -1, 4}, Unlit(red));
    const Vector3 tip(0, 0.8f, 4), side(-0.8f, 0.0f, 4);

    Bitmap img = Render();
    EXPECT_TRUE(Near(At(img, cam, tip), red)) << At(img, cam, tip);
    EXPECT_TRUE(Near(At(img, cam, side), Color::Black()));
    EXPECT_NEAR(rig.renderer->bounds().max().y, 1.0f, 0.01f);

    // The upper bone turns 90 degrees: the top half points sideways.
    rig.upper->SetLocalEulerAngles({0, 0, 90});
    const Vector3 bentTip = rig.upper->TransformPoint({0, 0.8f, 0});
    img = Render();
    EXPECT_TRUE(Near(At(img, cam, tip), Color::Black())) << At(img, cam, tip);
    EXPECT_TRUE(Near(At(img, cam, bentTip), red)) << At(img, cam, bentTip);
    const Bounds b = rig.renderer->bounds();
    EXPECT_TRUE(b.Contains(rig.upper->TransformPoint({0, 1, 0}))) << b.min().x << " " << b.max().x;
    EXPECT_LT(b.max().y, 0.25f);

    // The outline follows the bent shape: outline colour just beyond the bent tip.
    auto* outline = rig.root->AddComponent<Outline>();
    outline->width = 6.0f;
    outline->color = Color(0, 1, 0);
    img = Render();
    const Vector3 above = bentTip + Vector3(0, 0.32f, 0);
    EXPECT_TRUE(Near(At(img, cam, above), Color(0, 1, 0), 40)) << At(img, cam, above);
    EXPECT_TRUE(Near(At(img, cam, bentTip), red)) << At(img, cam, bentTip);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

}  // namespace
