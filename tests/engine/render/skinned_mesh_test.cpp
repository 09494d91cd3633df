/*
 * Poses a two-bone column, renders it and checks single pixels to see where the skin went. Strip
 * builds the mesh, AddRig hangs it on a bone hierarchy, Render draws the scene as it stands, and
 * At finds the pixel that shows a given world point. Each test opens its own harness and scene
 * before it creates objects. Most of them turn the upper bone 90 degrees about z, so that the top
 * half leaves its upright place, which must then show the background.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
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
    // Nine rings of four corners, 0.25 apart in height. Ring r starts at vertex 4 * r, and the
    // triangle loop below relies on that.
    for (int r = 0; r <= kRows; ++r) {
        const float y = 2.0f * r / kRows;
        // Share of bone 1: 0 up to y = 0.75, 0.5 at y = 1 and 1 from y = 1.25, so only the ring at
        // the joint is blended.
        const float up = std::clamp((y - 0.75f) / 0.5f, 0.0f, 1.0f);
        for (const Vector3& c : corners) {
            v.push_back(c + Vector3(0, y, 0));
            BoneWeight b;
            b.bones = {0, 1, 0, 0};
            // The weights add up to 1. The two spare slots also name bone 0, but with weight 0
            // they pull nothing.
            b.weights = {1 - up, up, 0, 0};
            w.push_back(b);
        }
    }
    for (int r = 0; r < kRows; ++r)
        for (uint32_t k = 0; k < 4; ++k) {
            // a and b are neighbours in ring r, c and d the vertices right above them. The modulo
            // closes the ring: for k = 3, b is corner 0 again.
            const uint32_t a = 4 * r + k, b = 4 * r + (k + 1) % 4, c = a + 4, d = b + 4;
            // Middle of the lower edge with its height removed, which leaves the direction from
            // the column's axis to this side. For k = 0 that is -z, while the cross product below
            // points to +z, so the triangles take the swapped order.
            const Vector3 out = (v[a] + v[b]) * 0.5f - Vector3(0, v[a].y, 0);
            // Front faces wind so their cross product points out.
            if (glm::dot(glm::cross(v[b] - v[a], v[c] - v[a]), out) > 0)
                tri.insert(tri.end(), {a, b, c, b, d, c});
            else
                tri.insert(tri.end(), {a, c, b, b, c, d});
        }
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(tri));
    // Needs the vertices and triangles set above, since the normals are derived from them.
    m->RecalculateNormals();
    m->SetBoneWeights(std::move(w));
    // Each bind pose takes a mesh vertex into its bone's space at rest. Bone 1 rests one unit up,
    // so its matrix moves points down by one: the ring at y = 1 lands on the bone's origin, and
    // turning the bone bends the column there.
    m->SetBindposes({Matrix4(1.0f), glm::translate(Matrix4(1.0f), Vector3(0, -1, 0))});
    return m;
}

// Plain pointers into the scene. They own nothing and do not survive the destruction of their
// object.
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
    // Passing false keeps the local pose, so the bone moves to the root's position instead of
    // staying at the world origin.
    rig.lower->SetParent(rig.root->transform(), false);
    rig.upper = GameObject::Create("upper")->transform();
    rig.upper->SetParent(rig.lower, false);
    // Has to match the bind pose of bone 1 in Strip; otherwise the column would be deformed even
    // at rest.
    rig.upper->SetLocalPosition({0, 1, 0});
    rig.renderer = rig.root->AddComponent<SkinnedMeshRenderer>();
    rig.renderer->sharedMesh = Strip();
    // The order counts: the bone indices in the mesh's weights and its bind poses refer to
    // positions in this list.
    rig.renderer->bones = {rig.lower, rig.upper};
    rig.renderer->rootBone = rig.lower;
    rig.renderer->materials = {std::move(mat)};
    return rig;
}

// Projects with the camera's pose at the time of the call, so the camera must not move between
// Render and At. The point has to fall inside the picture, as nothing is clamped here.
Color32 At(const Bitmap& img, Camera* cam, const Vector3& world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    return img.PixelAt(int(s.x), int(s.y));
}

Bitmap Render() {
    return RenderSystem::Current()->RenderNow();
}

TEST(SkinnedMesh, BendsWithItsBonesInPictureBoundsAndOutline) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color::Black());
    const Color red(1, 0, 0);
    Rig rig = AddRig({0, -1, 4}, Unlit(red));
    const Vector3 tip(0, 0.8f, 4), side(-0.8f, 0.0f, 4);

    Bitmap img = Render();
    EXPECT_TRUE(Near(At(img, cam, tip), red)) << At(img, cam, tip);
    EXPECT_TRUE(Near(At(img, cam, side), Color::Black()));
    // The foot stands at y = -1 and the column is 2 tall, so its top is at 1.
    EXPECT_NEAR(rig.renderer->bounds().max().y, 1.0f, 0.01f);

    // The upper bone turns 90 degrees: the top half points sideways.
    rig.upper->SetLocalEulerAngles({0, 0, 90});
    // Asking the bone for the point ties the check to its new pose. The point is 0.8 along the
    // upper half, short of its end at 1.
    const Vector3 bentTip = rig.upper->TransformPoint({0, 0.8f, 0});
    img = Render();
    EXPECT_TRUE(Near(At(img, cam, tip), Color::Black())) << At(img, cam, tip);
    EXPECT_TRUE(Near(At(img, cam, bentTip), red)) << At(img, cam, bentTip);
    const Bounds b = rig.renderer->bounds();
    EXPECT_TRUE(b.Contains(rig.upper->TransformPoint({0, 1, 0}))) << b.min().x << " " << b.max().x;
    // The bent half lies level with the joint at y = 0 and is 0.4 thick, so it reaches about 0.2.
    // Bounds left over from the rest pose would still give 1.
    EXPECT_LT(b.max().y, 0.25f);

    // The outline follows the bent shape: outline colour just beyond the bent tip.
    auto* outline = rig.root->AddComponent<Outline>();
    outline->width = 6.0f;
    outline->color = Color(0, 1, 0);
    img = Render();
    // The arm's surface is 0.2 above its centre line, so 0.32 is clear of the mesh and only the
    // outline can colour this pixel.
    const Vector3 above = bentTip + Vector3(0, 0.32f, 0);
    EXPECT_TRUE(Near(At(img, cam, above), Color(0, 1, 0), 40)) << At(img, cam, above);
    EXPECT_TRUE(Near(At(img, cam, bentTip), red)) << At(img, cam, bentTip);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

TEST(SkinnedMesh, RenderersSharingAMeshDrawTogetherInTheirOwnPoses) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color::Black());
    auto mat = Unlit(Color(1, 0, 0));
    Rig a = AddRig({-1, -1, 4}, mat, "a");
    Rig b = AddRig({1, -1, 4}, mat, "b");
    // AddRig built a separate strip for each rig. Both must use one mesh, as well as one material,
    // to share a draw call.
    b.renderer->sharedMesh = a.renderer->sharedMesh;
    b.upper->SetLocalEulerAngles({0, 0, 90});
    const Bitmap img = Render();
    const FrameStats& s = RenderSystem::Current()->lastFrameStats();
    EXPECT_EQ(s.drawCalls, 1);  // one instanced call, two palettes
    EXPECT_EQ(s.skinnedPalettes, 2);
    EXPECT_TRUE(Near(At(img, cam, {-1, 0.8f, 4}), Color(1, 0, 0)));  // a stands straight
    EXPECT_TRUE(Near(At(img, cam, {1, 0.8f, 4}), Color::Black()));   // b is bent
    EXPECT_TRUE(Near(At(img, cam, b.upper->TransformPoint({0, 0.8f, 0})), Color(1, 0, 0)));
}

TEST(SkinnedMesh, CastsTheShadowOfItsBentPose) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color::Black());
    cam->transform()->SetPosition({0, 8, 1});
    // Looks straight down from z = 1, midway between the column at z = 0 and the shadow expected
    // at z = 2.
    cam->transform()->SetEulerAngles({90, 0, 0});
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetRotation(LookRotation(Normalized(Vector3(0, -1, 1)), Vec3::forward));
    sun->shadowStrength = 1.0f;
    rendertest::AddShape("floor", PrimitiveType::Plane, {0, 0, 0},
                         Material::Create("floor", Color::White()));
    // The column stands on y = 1; its upper half lies along x at y = 2.
    Rig rig = AddRig({0, 1, 0}, Unlit(Color(1, 0, 0)));
    rig.upper->SetLocalEulerAngles({0, 0, 90});
    const float armX = rig.upper->TransformPoint({0, 0.7f, 0}).x;
    // Light falling one unit along +z per unit down: the arm's shadow lies 2 units on.
    const Bitmap img = Render();
    // The second point mirrors the first across the column, with no arm between it and the light.
    // Comparing the two avoids relying on an absolute brightness; red alone will do because the
    // floor is white.
    const int shaded = At(img, cam, {armX, 0, 2}).r, open = At(img, cam, {-armX, 0, 2}).r;
    EXPECT_LT(shaded, open * 0.8f) << shaded << " vs " << open;
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST(SkinnedMesh, SwapsMeshBonesAndMaterialsAtRunTime) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color::Black());
    const Color red(1, 0, 0), blue(0, 0, 1), green(0, 1, 0);
    auto shared = Unlit(red);
    Rig a = AddRig({-1, -1, 4}, shared, "a");
    Rig b = AddRig({1, -1, 4}, shared, "b");
    Bitmap img = Render();
    EXPECT_TRUE(Near(At(img, cam, {-1, 0.5f, 4}), red));

    // A wider mesh: pixels beside the old column now belong to it.
    const Vector3 wide(-1 + 0.35f, 0.5f, 4);
    // The point is 0.35 from the column's axis: outside the half width of 0.2, but inside the 0.5
    // of the mesh swapped in next.
    EXPECT_TRUE(Near(At(img, cam, wide), Color::Black()));
    a.renderer->sharedMesh = Strip(1.0f);
    img = Render();
    EXPECT_TRUE(Near(At(img, cam, wide), red)) << At(img, cam, wide);

    // Bones of the other rig: `a` now stands where `b`'s bones are, bent with them.
    a.renderer->bones = b.renderer->bones;
    b.upper->SetLocalEulerAngles({0, 0, 90});
    a.renderer->SetSharedMaterial(Unlit(blue));
    // With `b` undrawn, anything blue at its place must be `a`'s mesh moved by `b`'s bones.
    b.renderer->materials.clear();  // draws nothing
    img = Render();
    // The root of `a` is still at x = -1, so black here shows that the skin follows the bones and
    // not the renderer's own transform.
    EXPECT_TRUE(Near(At(img, cam, {-1, 0.5f, 4}), Color::Black()));
    EXPECT_TRUE(Near(At(img, cam, b.upper->TransformPoint({0, 0.6f, 0})), blue));
    EXPECT_TRUE(Near(At(img, cam, {1, -0.5f, 4}), blue));

    // An own copy of the material changes only this renderer.
    b.renderer->materials = {shared};
    b.renderer->bones = {b.lower, b.upper};
    a.renderer->bones = {a.lower, a.upper};
    a.renderer->SetSharedMaterial(shared);
    // material() gives this renderer its own copy before the colour is written. Writing through
    // `shared` would turn `b` green as well.
    a.renderer->material()->color = green;
    img = Render();
    EXPECT_TRUE(Near(At(img, cam, {-1, 0.5f, 4}), green));
    EXPECT_TRUE(Near(At(img, cam, {1, -0.5f, 4}), red));
    EXPECT_EQ(shared->color, red);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST(SkinnedMesh, MissingBonesAndIndicesPastTheListStayInRangeAndWarnOnce) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color::Black());
    const Color red(1, 0, 0);
    Rig rig = AddRig({0, -1, 4}, Unlit(red));
    rig.upper->SetLocalEulerAngles({0, 0, 90});
    const Vector3 tip(0, 0.8f, 4);

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* warning;
        bool straight;  // the upper half at rest above the root
    };
    // The cases run in order on the same rig and keep each other's changes. The one that destroys
    // the upper bone has to be last, because earlier ones still use rig.upper.
    const Case cases[] = {
        {"one bone for a two-bone mesh", [&] { rig.renderer->bones = {rig.lower}; },
         "past the 1 bones", true},
        {"no bones at all", [&] { rig.renderer->bones.clear(); }, "past the 0 bones", true},
        {"fewer bind poses than bones",
         [&] {
             rig.renderer->bones = {rig.lower, rig.upper, rig.root->transform()};
             // Changes the mesh itself, not just this renderer, which is why the next case starts
             // with a fresh Strip.
             rig.renderer->sharedMesh->SetBindposes({Matrix4(1.0f)});
         },
         "1 bind poses for 3 bones", false},
        {"the upper bone destroyed",
         [&] {
             rig.renderer->sharedMesh = Strip();
             rig.renderer->bones = {rig.lower, rig.upper};
             h.world().Destroy(rig.upper->gameObject());
         },
         "bone 1 is missing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one warning below covers this case alone.
        h.log().Clear();
        c.change();
        h.StepFrames(1);
        Bitmap img = Render();
        // The second picture of the same state must not add a second warning.
        img = Render();
        // The upper bone is turned, so red at the upright tip means that the top half did not
        // follow it.
        EXPECT_EQ(Near(At(img, cam, tip), red), c.straight) << At(img, cam, tip);
        EXPECT_TRUE(h.log().Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(h.log().Count(LogLevel::Warning), 1);
        EXPECT_GE(rig.renderer->palette().size(), 3u);
        const Bounds b = rig.renderer->bounds();
        EXPECT_TRUE(std::isfinite(b.extents.x) && b.extents.y > 0.5f);
    }
}

TEST(SkinnedMesh, ClonesKeepBonesInsideTheCopy) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Rig rig = AddRig({0, 0, 0}, Unlit(Color::White()));
    rig.renderer->localBounds = Bounds(Vector3(0, 1, 0), Vector3(1, 2, 1));
    // References to objects inside the copied tree must point to their copies, while the mesh
    // stays shared. Bones still pointing at the original would leave the skin behind when the copy
    // moves.
    GameObject* copy = Instantiate(rig.root);
    auto* r = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->bones.size(), 2u);
    EXPECT_EQ(r->bones[1].Get(), copy->transform()->Find("lower/upper"));
    EXPECT_EQ(r->rootBone.Get(), copy->transform()->Find("lower"));
    EXPECT_EQ(r->sharedMesh, rig.renderer->sharedMesh);
    EXPECT_EQ(r->localBounds.size(), Vector3(1, 2, 1));
    // localBounds follow the root bone.
    copy->transform()->SetPosition({5, 0, 0});
    // The root bone moved to (5, 0, 0) with the copy, and the box centre (0, 1, 0) is relative to
    // it, giving (5, 1, 0).
    EXPECT_NEAR(r->bounds().center.x, 5.0f, 1e-4f);
    EXPECT_NEAR(r->bounds().center.y, 1.0f, 1e-4f);

    // Bones are named by path below the object that holds the renderer, and come before the
    // children they refer to.
    const Json prefab = Json::parse(R"({"name": "p", "components": [{"type": "SkinnedMeshRenderer",
        "bones": ["a", "a/b"], "rootBone": "a", "localBounds": {"center": [0, 1, 0], "size": [2, 2, 2]},
        "updateWhenOffscreen": true}], "children": [{"name": "a", "children": [{"name": "b"}]}]})");
    auto p = Prefab::FromJson(prefab, "inline.json", "p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->errors(), 0);
    GameObject* made = Instantiate(*p);
    auto* pr = made->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(pr->bones.size(), 2u);
    EXPECT_EQ(pr->bones[1].Get(), made->transform()->Find("a/b"));
    EXPECT_TRUE(pr->updateWhenOffscreen);
    EXPECT_EQ(pr->localBounds.size(), Vector3(2, 2, 2));
}

}  // namespace
