// The shipped humanoid (a .glb from the model kit) walks on the GPU skinning path,
// then falls as a ragdoll: the same bones driven first by its walk clip, then by
// physics. The ragdoll comes from a prefab wrapping the model. Screenshots are checked
// for the figure's pixels and kept in the test's data folder (RAILSHOT_SHOTS: copied
// there too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/prefab.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;

namespace {

// The pixel counts expected below belong to an image of this size; another size needs new
// thresholds.
constexpr int kSize = 200;

engine::testing::HarnessOptions Options() {
    engine::testing::HarnessOptions o;
    o.screenWidth = kSize;
    o.screenHeight = kSize;
    o.frameStep = 0.02f;  // one physics step per frame
    // Points at the source assets, because the prefab and the walk clip load the humanoid model by
    // its path there.
    o.assetsRoot = RAILSHOT_SOURCE_ASSETS;
    return o;
}

// The model's olive shirt, lit or in shade.
bool Shirt(Color32 c) {
    // Ratios keep the test usable under changing light. (90, 100, 50) passes: 100 > 97.2 and 100 >
    // 70. The floor and background colours fail, as their green does not lead blue.
    return c.g > 40 && c.g > c.r * 1.08f && c.g > c.b * 1.4f;
}
// Its warm colours: khaki trousers, skin.
bool SkinTone(Color32 c) {
    // Needs red 30% and green 15% above blue, which greys and bluish tones never reach.
    return c.r > 60 && c.r > c.b * 1.3f && c.g > c.b * 1.15f;
}

// The y limits start inverted, so without a shirt pixel in the box they stay at 1e9 and -1e9.
struct Census {
    int shirt = 0, skin = 0, outside = 0;
    float lowestShirtY = 1e9f, highestShirtY = -1e9f;
};

// Counts figure pixels inside the screen box [lo, hi] and outside it.
Census Count(const Bitmap& img, Vector2 lo, Vector2 hi) {
    Census c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color32 p = img.PixelAt(x, y);
            const bool shirt = Shirt(p), skin = SkinTone(p);
            if (!shirt && !skin) continue;
            // The edges belong to the box. A figure pixel beyond them adds to outside alone and
            // leaves the y limits untouched.
            const bool in = x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y;
            if (!in) {
                ++c.outside;
                continue;
            }
            // The two colour tests overlap: (100, 110, 70) passes both and is counted in both.
            c.shirt += shirt;
            c.skin += skin;
            if (shirt) {
                c.lowestShirtY = std::min(c.lowestShirtY, static_cast<float>(y));
                c.highestShirtY = std::max(c.highestShirtY, static_cast<float>(y));
            }
        }
    return c;
}

// A failed save leaves this helper before the copy, but the calling test carries on with its other
// checks.
void Keep(const Bitmap& img, const std::filesystem::path& dir, const char* name) {
    ASSERT_TRUE(img.SavePng(dir / name));
    if (const char* shots = std::getenv("RAILSHOT_SHOTS")) {
        std::filesystem::create_directories(shots);
        // Overwrites, so a picture from an earlier run does not make the copy fail.
        std::filesystem::copy_file(dir / name, std::filesystem::path(shots) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// A character prefab: the model, a Ragdoll on its root, and a body with a box about
// the flesh of each main bone (hands, neck and shoulders ride on their parents).
std::shared_ptr<Prefab> RagdollPrefab() {
    struct Part {
        const char* node;
        Vector3 size, center;
        float mass;
    };
    // Node paths must match the model's bone hierarchy. These four trunk parts and five per side
    // below make the fourteen the test expects.
    const Part parts[] = {
        {"root/hips", {0.32f, 0.18f, 0.2f}, {0, -0.03f, 0}, 8},
        {"root/hips/spine", {0.3f, 0.16f, 0.2f}, {0, 0.03f, 0}, 6},
        {"root/hips/spine/chest", {0.4f, 0.25f, 0.24f}, {0, 0.07f, 0}, 8},
        {"root/hips/spine/chest/neck/head", {0.22f, 0.24f, 0.24f}, {0, 0.1f, 0.01f}, 3},
    };
    Json nodes = Json::object();
    auto add = [&](const std::string& node, Vector3 size, Vector3 center, float mass) {
        // The braces build an object with one "components" array: lists of key and value pairs
        // become JSON objects, while the bare number triples stay arrays.
        nodes[node] = {{"components",
                        {{{"type", "Rigidbody"}, {"mass", mass}, {"angularDrag", 0.5}},
                         {{"type", "BoxCollider"},
                          {"size", {size.x, size.y, size.z}},
                          {"center", {center.x, center.y, center.z}}}}}};
    };
    for (const Part& p : parts)
        add(p.node, p.size, p.center, p.mass);
    for (const char* side : {"L", "R"}) {
        const std::string arm =
            std::string("root/hips/spine/chest/shoulder_") + side + "/upper_arm_" + side;
        const std::string leg = std::string("root/hips/upper_leg_") + side;
        // Limb boxes hang below their bone's origin: the upper leg's is 0.36 tall around -0.2, so
        // it spans -0.02 to -0.38.
        add(arm, {0.1f, 0.24f, 0.1f}, {0, -0.13f, 0}, 2);
        add(arm + "/lower_arm_" + side, {0.09f, 0.2f, 0.09f}, {0, -0.1f, 0}, 1.5f);
        add(leg, {0.14f, 0.36f, 0.14f}, {0, -0.2f, 0}, 5);
        add(leg + "/lower_leg_" + side, {0.12f, 0.32f, 0.12f}, {0, -0.18f, 0}, 3);
        add(leg + "/lower_leg_" + side + "/foot_" + side, {0.12f, 0.1f, 0.25f}, {0, -0.03f, 0.045f},
            1);
    }
    const Json j = {{"model", "Entities/Models/ch_humanoid"},
                    {"components", {{{"type", "Ragdoll"}, {"swingLimit", 45}}}},
                    {"nodes", nodes}};
    return Prefab::FromJson(j, "humanoid_ragdoll.json", "HumanoidRagdoll");
}

std::shared_ptr<AnimatorController> WalkController() {
    // The part after # picks the clip inside the model file; the state then refers to it by that
    // short name.
    const Json j = {{"clips", {"Entities/Models/ch_humanoid#walk"}},
                    {"states", {{{"name", "Walk"}, {"clip", "walk"}}}}};
    return AnimatorController::FromJson(j, "humanoid_walk.json", "HumanoidWalk");
}

TEST(Humanoid, WalksOnTheGpuSkinningPathThenFallsAsOneRagdoll) {
    engine::testing::Harness h(Options());
    h.NewScene();
    Physics::SetGravity({0, -9.81f, 0});
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->mainCamera = true;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.75f, 0.78f, 0.8f);
    cam->transform()->SetPosition({1.4f, 1.4f, 3.2f});
    // Aims at a point 0.8 above the origin, so the standing figure is framed around its middle.
    cam->transform()->SetRotation(LookRotation(Vector3(0, 0.8f, 0) - Vector3(1.4f, 1.4f, 3.2f)));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({50, -30, 0});
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, level with the visible
    // floor plane, which is added separately.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    rendertest::AddShape("floor", PrimitiveType::Plane, {0, 0, 0},
                         Material::Create("floor", Color(0.5f, 0.5f, 0.58f)));

    auto prefab = RagdollPrefab();
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->errors(), 0);
    GameObject* figure = Instantiate(*prefab);
    auto* skin = figure->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_GE(skin->bones.size(), 20u);
    auto* animator = figure->AddComponent<Animator>();
    animator->SetController(WalkController());
    ASSERT_TRUE(animator->Play("Walk"));
    auto* ragdoll = figure->GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->parts().size(), 14u);
    const std::filesystem::path dir = h.dataDir();

    // The figure's screen box while it stands: its bones' extent, projected.
    auto screenBox = [&](Vector2& lo, Vector2& hi) {
        // Inverted start values let the first projected corner set both limits.
        lo = Vector2(1e9f);
        hi = Vector2(-1e9f);
        for (const auto& b : skin->bones) {
            for (float dx : {-0.25f, 0.25f})
                for (float dy : {-0.2f, 0.25f}) {
                    // Bones are joints inside the flesh, so each one is widened by 0.25 to both
                    // sides, 0.2 down and 0.25 up before projecting.
                    const Vector3 s = cam->WorldToScreenPoint(b->position() + Vector3(dx, dy, 0));
                    lo = glm::min(lo, Vector2(s));
                    hi = glm::max(hi, Vector2(s));
                }
        }
    };

    // Walking: two moments of the clip, half a cycle apart.
    h.StepSeconds(0.26f);
    ASSERT_TRUE(animator->IsName("Walk"));
    const Vector3 footA = figure->transform()->FindDeep("foot_L")->position();
    Bitmap a = RenderSystem::Current()->RenderNow();
    // The scene has one skinned figure, so one bone palette is expected for the frame.
    EXPECT_EQ(RenderSystem::Current()->lastFrameStats().skinnedPalettes, 1);
    Keep(a, dir, "humanoid_walk_a.png");
    h.StepSeconds(0.5f);
    const Vector3 footB = figure->transform()->FindDeep("foot_L")->position();
    Bitmap b = RenderSystem::Current()->RenderNow();
    Keep(b, dir, "humanoid_walk_b.png");
    EXPECT_GT(Distance(footA, footB), 0.12f);  // the clip moved the bones

    Vector2 lo, hi;
    // Taken from the second pose but used for both images, so the margin around the bones also has
    // to cover the first pose.
    screenBox(lo, hi);
    for (const Bitmap* img : {&a, &b}) {
        const Census c = Count(*img, lo, hi);
        EXPECT_GT(c.shirt, 150) << "shirt pixels in the figure's box";
        EXPECT_GT(c.skin, 40) << "skin pixels in the figure's box";
        EXPECT_LT(c.outside, 10) << "figure colours outside its box";
    }
    // The pose differs between the two moments: legs and arms moved on screen.
    int changed = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Color32 p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            // The comparison applies to the sum of the three differences and adds 0 or 1: 30 + 20
            // + 15 = 65 counts the pixel once, while slight shading changes do not.
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    EXPECT_GT(changed, 300);

    // Released: the animator lets go, physics moves the same bones.
    const Census standing = Count(b, lo, hi);
    std::vector<std::pair<Transform*, float>> links;  // part and its distance to its parent part
    // Climbs to the nearest ancestor with a body, passing bones without one: the head links to the
    // chest past the neck, and an upper arm past its shoulder. The hips find none below the
    // figure's root and add no link.
    for (const auto& part : ragdoll->parts())
        for (Transform* t = part->transform()->parent(); t && t != figure->transform();
             t = t->parent())
            if (t->GetComponent<Rigidbody>()) {
                // Measured before the release, so it is the length the joint has to keep.
                links.emplace_back(part->transform(),
                                   Distance(part->transform()->position(), t->position()));
                break;
            }
    // Comes before Release, since an enabled animator would go on posing the bones that physics
    // now moves.
    animator->SetEnabled(false);
    ragdoll->Release();
    // Pushes every part alike along -z, away from the camera, so the figure starts to fall without
    // being pulled apart.
    ragdoll->AddVelocityChange({0, 0, -1.5f});
    h.StepSeconds(3.0f);
    for (const auto& part : ragdoll->parts()) {
        const Vector3 p = part->transform()->position();
        // After three seconds each part must lie low: below 0.45, with 0.05 of sinking into the
        // floor allowed, and within 3 units of where the figure stood.
        EXPECT_LT(p.y, 0.45f) << part->gameObject()->name();
        EXPECT_GT(p.y, -0.05f) << part->gameObject()->name();
        EXPECT_LT(Distance(Vector2(p.x, p.z), Vector2(0, 0)), 3.0f) << part->gameObject()->name();
    }
    for (const auto& [t, rest] : links) {
        Transform* parent = t->parent();
        // Repeats the earlier climb without a stop at the root, because a link was stored only
        // when such an ancestor exists.
        while (!parent->GetComponent<Rigidbody>())
            parent = parent->parent();
        // A small stretch of the joints is tolerated; a part that came loose would differ by more
        // than 0.08.
        EXPECT_NEAR(Distance(t->position(), parent->position()), rest, 0.08f)
            << t->gameObject()->name();
    }
    Bitmap fallen = RenderSystem::Current()->RenderNow();
    Keep(fallen, dir, "humanoid_ragdoll.png");
    // Counts over the whole image, because the fallen figure may lie outside the box it stood in.
    const Census down = Count(fallen, Vector2(0), Vector2(kSize));
    // Without shirt pixels highestShirtY would stay at -1e9 and pass the next check, so this one
    // gives that check its meaning.
    EXPECT_GT(down.shirt, 60);
    // Image y grows upward here, so a fallen torso has its topmost shirt pixel at a smaller y.
    EXPECT_LT(down.highestShirtY, standing.highestShirtY - 15) << "the torso came down";
    // Covers the whole run: loading, animation, release and rendering must not have logged one
    // error.
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
