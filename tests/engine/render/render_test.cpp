/*
 * Renders small scenes and compares pixels with colours worked out by hand from material, light,
 * fog and blending. A drawing test builds a Harness, opens a scene, adds objects and calls Render,
 * often finding its sample pixels through WorldToScreenPoint. Pixel y counts upward from the
 * bottom of the image. One test also loads materials, textures and meshes from a temporary folder,
 * and the last checks mesh data without drawing. Scenes are changed and rendered again within a
 * test, so later steps depend on the state earlier ones leave.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddCamera;
using rendertest::AddShape;
using rendertest::Near;
using rendertest::Unlit;

namespace {

engine::testing::HarnessOptions Small(int w = 64, int h = 64) {
    engine::testing::HarnessOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    return o;
}

// Needs a live Harness, since the current render system is used without a null check. It draws the
// scene as it stands and steps no frame, so changes made just before the call show in the picture.
Bitmap Render() {
    return RenderSystem::Current()->RenderNow();
}

TEST(Render, UnlitLitAndSkyColoursWhereTheyStand) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera(Color(0.1f, 0.2f, 0.3f));
    // Flat ambient 0.2 and a white light of 0.5 shining straight at the quads (+Z).
    auto* env = GameObject::Create("Env")->AddComponent<RenderSettings>();
    env->environment.ambientMode = AmbientMode::Flat;
    env->environment.ambientLight = Color(0.2f, 0.2f, 0.2f);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->color = Color::White();
    sun->intensity = 0.5f;
    // Without shadows the lit quad receives just the ambient and direct terms, which keeps the
    // expected colour a plain product.
    sun->shadows = false;
    AddShape("left", PrimitiveType::Quad, {-1, 0, 4}, Unlit(Color(1, 0.5f, 0)));
    AddShape("right", PrimitiveType::Quad, {1, 0, 4},
             Material::Create("lit", Color(0.8f, 0.4f, 1.0f)));

    Bitmap img = Render();
    ASSERT_EQ(img.width, 64);
    const Vector3 l = cam->WorldToScreenPoint({-1, 0, 4}), r = cam->WorldToScreenPoint({1, 0, 4});
    EXPECT_TRUE(Near(img.PixelAt(int(l.x), int(l.y)), Color(1, 0.5f, 0)))
        << img.PixelAt(int(l.x), int(l.y));
    // Ambient 0.2 plus light 0.5 at full incidence gives 0.7, so (0.8, 0.4, 1.0) becomes (0.56,
    // 0.28, 0.7). The unlit quad on the left keeps its own colour under the same light.
    EXPECT_TRUE(Near(img.PixelAt(int(r.x), int(r.y)), Color(0.8f * 0.7f, 0.4f * 0.7f, 0.7f)))
        << img.PixelAt(int(r.x), int(r.y));
    // Near the top edge, clear of both quads, so the camera's background shows.
    EXPECT_TRUE(Near(img.PixelAt(32, 60), Color(0.1f, 0.2f, 0.3f))) << img.PixelAt(32, 60);

    // Looking straight up into a sky-cleared view gives the sky's top colour.
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->transform()->SetEulerAngles({-90, 0, 0});
    img = Render();
    EXPECT_TRUE(Near(img.PixelAt(32, 32), cam->skyTop, 4)) << img.PixelAt(32, 32);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST(Render, BlendingFogAndVertexColours) {
    engine::testing::Harness h(Small());
    h.NewScene();
    AddCamera(Color(0, 0, 1));
    struct Case {
        const char* what;
        BlendMode blend;
        Color color;
        Color expected;  // over the blue background
    };
    // Over blue (0, 0, 1), half-transparent white gives 0.5 * 1 + 0.5 * 0 = 0.5 in red and green
    // and 0.5 + 0.5 = 1 in blue. Additive red keeps the blue beneath it and yields magenta.
    const Case cases[] = {
        {"opaque", BlendMode::Opaque, Color(1, 0, 0, 0.5f), Color(1, 0, 0)},  // alpha ignored
        {"transparent", BlendMode::Transparent, Color(1, 1, 1, 0.5f), Color(0.5f, 0.5f, 1)},
        {"additive", BlendMode::Additive, Color(1, 0, 0, 1), Color(1, 0, 1)},
    };
    // Starts without a material; the loop assigns one before each render.
    auto* quad = AddShape("q", PrimitiveType::Quad, {0, 0, 3}, nullptr);
    for (const auto& c : cases) {
        quad->SetSharedMaterial(Unlit(c.color, c.blend));
        EXPECT_TRUE(Near(Render().PixelAt(32, 32), c.expected))
            << c.what << " " << Render().PixelAt(32, 32);
    }

    // Linear fog ending before the quad turns it into the fog colour.
    quad->SetSharedMaterial(Unlit(Color(1, 0, 0)));
    auto* env = GameObject::Create("Env")->AddComponent<RenderSettings>();
    env->environment.fog = true;
    env->environment.fogColor = Color(0.5f, 0.5f, 0.5f);
    env->environment.fogStartDistance = 0.5f;
    // The quad stands at 3, beyond the end at 2, so the fog covers it fully and none of its red
    // remains.
    env->environment.fogEndDistance = 2.0f;
    EXPECT_TRUE(Near(Render().PixelAt(32, 32), Color(0.5f, 0.5f, 0.5f)))
        << Render().PixelAt(32, 32);
    // The triangle below stands at the same distance and would otherwise come out plain grey.
    env->environment.fog = false;

    // A mesh from data with one colour per corner: each corner keeps its own colour.
    auto tri = std::make_shared<Mesh>("tri");
    tri->SetVertices({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}});
    tri->SetTriangles({0, 1, 2});
    tri->SetColors(std::vector<Color>{Color::Red(), Color::Green(), Color::Blue()});
    tri->RecalculateNormals();
    quad->gameObject()->GetComponent<MeshFilter>()->mesh = tri;
    // White leaves the colours of the corners unchanged when the two are combined.
    quad->SetSharedMaterial(Unlit(Color::White()));
    quad->transform()->SetPosition({0, 0, 3.0f});
    Camera* cam = Camera::main();
    const Bitmap img = Render();
    // Takes a point in the mesh's own space, so the samples can be given relative to the
    // triangle's corners.
    auto at = [&](Vector3 p) {
        const Vector3 s = cam->WorldToScreenPoint(quad->transform()->TransformPoint(p));
        return img.PixelAt(int(s.x), int(s.y));
    };
    // The samples lie slightly inside the corners so that they hit the triangle. At (-0.85, -0.9)
    // the weights are 0.9 red, 0.05 green and 0.05 blue, or about 230, 13 and 13 of 255, which the
    // limits of 200 and 60 leave room for.
    const Color32 nearRed = at({-0.85f, -0.9f, 0}), nearGreen = at({0, 0.8f, 0}),
                  nearBlue = at({0.85f, -0.9f, 0});
    EXPECT_GT(nearRed.r, 200);
    EXPECT_LT(nearRed.g + nearRed.b, 60);
    EXPECT_GT(nearGreen.g, 200);
    EXPECT_GT(nearBlue.b, 200);
    EXPECT_LT(nearBlue.r + nearBlue.g, 60);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST(Render, MaterialSwapOwnCopiesCullingMaskAndCameraOrder) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera();
    auto shared = Unlit(Color(0, 1, 0));
    auto* a = AddShape("a", PrimitiveType::Cube, {-1, 0, 5}, shared);
    auto* b = AddShape("b", PrimitiveType::Cube, {1, 0, 5}, shared);
    // Reads the pixel at the renderer's centre through the main camera, so it fits objects at any
    // position in view.
    auto pixel = [&](const Bitmap& img, Renderer* r) {
        const Vector3 s = cam->WorldToScreenPoint(r->transform()->position());
        return img.PixelAt(int(s.x), int(s.y));
    };
    // The hit flash: swap to a dark material and back.
    auto dark = Unlit(Color(0.1f, 0.1f, 0.1f));
    a->SetSharedMaterial(dark);
    Bitmap img = Render();
    EXPECT_TRUE(Near(pixel(img, a), Color(0.1f, 0.1f, 0.1f)));
    EXPECT_TRUE(Near(pixel(img, b), Color(0, 1, 0)));
    a->SetSharedMaterial(shared);
    EXPECT_TRUE(Near(pixel(Render(), a), Color(0, 1, 0)));

    // An own copy changes this renderer only.
    a->material()->color = Color(1, 1, 0);
    EXPECT_EQ(shared->color, Color(0, 1, 0));
    img = Render();
    EXPECT_TRUE(Near(pixel(img, a), Color(1, 1, 0)));
    EXPECT_TRUE(Near(pixel(img, b), Color(0, 1, 0)));

    // A camera skips layers outside its mask; disabled renderers do not draw.
    b->gameObject()->SetLayer(5);
    // All bits but 5 stay set, so the second cube disappears through its layer and the first
    // through being disabled.
    cam->cullingMask = ~(1u << 5);
    a->SetEnabled(false);
    img = Render();
    EXPECT_TRUE(Near(pixel(img, a), Color::Black()));
    EXPECT_TRUE(Near(pixel(img, b), Color::Black()));

    // A later camera (higher depth) draws over its viewport only.
    cam->cullingMask = ~0u;
    auto* top = GameObject::Create("Overlay")->AddComponent<Camera>();
    top->depth = 1;
    // The right half of the image, x from 32 to 63: (48, 32) lies inside it and (8, 8) outside.
    top->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    top->clearFlags = CameraClearFlags::SolidColor;
    top->backgroundColor = Color(1, 0, 1);
    // Draws no objects, so the magenta can come from nothing but this camera's clear.
    top->cullingMask = 0;
    img = Render();
    EXPECT_TRUE(Near(img.PixelAt(48, 32), Color(1, 0, 1)));
    EXPECT_TRUE(Near(img.PixelAt(8, 8), Color::Black()));
    EXPECT_EQ(RenderSystem::Current()->lastFrameStats().cameras, 2);
}

TEST(Render, ContentMaterialsTexturesAndMeshesWithErrorsNamed) {
    const auto root = std::filesystem::temp_directory_path() / "railshot-render-assets";
    // The folder name is fixed, so files left by an earlier run have to go before new ones are
    // written.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Textures");
    std::filesystem::create_directories(root / "Materials");
    std::filesystem::create_directories(root / "Models");
    // A 2x2 texture: red, green on top; blue, white below.
    Bitmap checker{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    ASSERT_TRUE(checker.SavePng(root / "Textures/checker.png"));
    // "sparkle" is a field the loader does not know. It must log an error that names the file and
    // still return the material.
    std::ofstream(root / "Materials/Checker.mat")
        << R"({"texture": "Textures/checker", "lit": false, "color": "#FFFFFF", "sparkle": 3})";
    std::ofstream(root / "Materials/Broken.mat") << "{ not json";
    std::ofstream(root / "Models/Tri.mesh")
        << R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2, 0,1,7]})";

    // Read before the Harness is built with its own assets root, so that the last line can put the
    // old one back for other tests.
    const auto savedRoot = Resources::Root();
    engine::testing::HarnessOptions o = Small();
    o.assetsRoot = root.string();
    engine::testing::Harness h(o);
    h.NewScene();
    auto mat = Resources::Load<Material>("Materials/Checker");
    ASSERT_TRUE(mat && mat->texture);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Checker.mat"));  // the unknown field, by file
    EXPECT_EQ(mat->texture->width(), 2);
    EXPECT_FALSE(Resources::Load<Material>("Materials/Broken"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Broken.mat"));
    auto tri = Resources::Load<Mesh>("Models/Tri");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->triangleCount(), 1);  // the triangle reaching vertex 7 is dropped
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "outside"));

    Camera* cam = AddCamera();
    // Point filtering without mipmaps keeps the texels from mixing, so each sample is one exact
    // colour.
    mat->texture->filterMode = FilterMode::Point;
    mat->texture->mipmaps = false;
    // For a view 60 degrees high, a quad of side 1 fills it at distance 0.5 / tan(30°) = 0.87.
    // Each of the four texels then covers 32 by 32 pixels, and the samples at 16 and 48 sit in
    // their middles.
    AddShape("q", PrimitiveType::Quad, {0, 0, 0.5f / std::tan(30 * Mathf::Deg2Rad)}, mat);
    const Bitmap img = Render();
    // The quad fills the view: the texture's top-left texel shows at the top left.
    EXPECT_TRUE(Near(img.PixelAt(16, 48), Color(1, 0, 0))) << img.PixelAt(16, 48);
    EXPECT_TRUE(Near(img.PixelAt(48, 48), Color(0, 1, 0)));
    EXPECT_TRUE(Near(img.PixelAt(16, 16), Color(0, 0, 1)));
    EXPECT_TRUE(Near(img.PixelAt(48, 16), Color(1, 1, 1)));
    (void)cam;

    // Prefab fields name primitives, resources and inline materials; a missing one is
    // an error that names the JSON path.
    const auto json = Json::parse(R"({"name": "P", "components": [
        {"type": "MeshFilter", "mesh": "Sphere"},
        {"type": "MeshRenderer", "materials": ["Materials/Checker", {"color": "#FF0000", "blend": "additive"},
                                               "Materials/Missing"]}]})");
    auto prefab = Prefab::FromJson(json, "p.json", "p");
    ASSERT_TRUE(prefab);
    auto* r = prefab->root()->GetComponent<MeshRenderer>();
    // The missing material keeps its place as a null entry, so the list still has three slots and
    // the error can name index 2.
    ASSERT_EQ(r->materials.size(), 3u);
    // Compares pointers: the prefab gets the very material loaded earlier, not a second copy. The
    // sphere mesh below is shared in the same way.
    EXPECT_EQ(r->materials[0], mat);
    EXPECT_EQ(r->materials[1]->blend, BlendMode::Additive);
    EXPECT_FALSE(r->materials[2]);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "materials/2"));
    EXPECT_EQ(prefab->root()->GetComponent<MeshFilter>()->mesh,
              Mesh::Primitive(PrimitiveType::Sphere));
    std::filesystem::remove_all(root);
    Resources::SetRoot(savedRoot);
}

TEST(Render, SameSceneGivesTheSameImage) {
    engine::testing::Harness h(Small(96, 128));
    h.NewScene();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 3, -8});
    camGo->transform()->SetEulerAngles({15, 0, 0});
    camGo->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    AddShape("Ground", PrimitiveType::Plane, {0, 0, 0},
             Material::Create("g", Color(0.3f, 0.6f, 0.3f)));
    AddShape("Box", PrimitiveType::Cube, {0, 0.5f, 0},
             Material::Create("b", Color(0.8f, 0.2f, 0.2f)));
    const Bitmap a = Render(), b = Render();
    // Compares the images byte for byte; no frame is stepped between the two renders.
    EXPECT_EQ(a.rgba, b.rgba);
    // The box's shadow darkens the ground behind it, away from the light.
    const Vector3 shadowSpot = Camera::main()->WorldToScreenPoint({0.75f, 0.0f, 0.8f});
    const Vector3 litSpot = Camera::main()->WorldToScreenPoint({-2.5f, 0.0f, 1.6f});
    const Color32 s = a.PixelAt(int(shadowSpot.x), int(shadowSpot.y)),
                  l = a.PixelAt(int(litSpot.x), int(litSpot.y));
    // Green is the ground's strongest channel, so it shows the drop in light best.
    EXPECT_LT(s.g + 30, l.g) << s << " vs " << l;
}

}  // namespace

namespace {

TEST(Mesh, PrimitivesFaceOutwardAndCombineKeepsSubMeshes) {
    engine::testing::Harness h;
    // Every primitive's triangles face the way its normals point, and bounds fit.
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},    {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Cone, {1, 1, 1}},    {PrimitiveType::Plane, {10, 0, 10}},
                          {PrimitiveType::Quad, {1, 1, 0}}};
    for (const auto& c : cases) {
        auto m = Mesh::Primitive(c.type);
        const auto& v = m->vertices();
        const auto& n = m->normals();
        const auto& idx = m->indices();
        ASSERT_GT(m->triangleCount(), 0);
        for (size_t i = 0; i < idx.size(); i += 3) {
            // The cross product of two edges gives the side the triangle faces by its corner
            // order. It must agree with the sum of the three corner normals. Zero passes, so
            // triangles without area are accepted.
            const Vector3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
            EXPECT_GE(glm::dot(face, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]), 0.0f)
                << Mesh::PrimitiveName(c.type);
        }
        // The small margin allows for round shapes built from flat pieces, which may fall just
        // short of their nominal size.
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(m->bounds().size()[a], c.size[a], 0.02f) << Mesh::PrimitiveName(c.type);
    }
    EXPECT_EQ(Mesh::ParsePrimitive("capsule"), PrimitiveType::Capsule);
    EXPECT_FALSE(Mesh::ParsePrimitive("teapot"));

    // Two cubes, one moved and one mirrored: kept apart as sub-mesh per piece.
    const Matrix4 moved = glm::translate(Matrix4(1.0f), Vector3(3, 0, 0));
    // Mirroring along one axis reverses the corner order of each triangle, so copied indices alone
    // would face inward.
    const Matrix4 mirrored = glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1));
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    // The third piece has no mesh. It is reported by its index and left out, and the other two are
    // still combined.
    auto both = Mesh::Combine({{cube, 0, moved}, {cube, 0, mirrored}, {nullptr, 0, moved}}, false);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "piece 2"));
    EXPECT_EQ(both->subMeshCount(), 2);
    EXPECT_EQ(both->vertices().size(), 2 * cube->vertices().size());
    // The moved cube is centred on x = 3 and reaches half a unit further, to 3.5.
    EXPECT_NEAR(both->bounds().max().x, 3.5f, 1e-5f);
    const auto& v = both->vertices();
    const auto& idx = both->indices();
    // The same facing test on the combined mesh: it fails if Combine keeps the mirrored cube's
    // corner order as it was.
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vector3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        EXPECT_GE(glm::dot(face, both->normals()[idx[i]]), 0.0f);
    }
    // The last argument decides between one sub-mesh per piece (false, giving 2 above) and a
    // single merged one (true).
    EXPECT_EQ(Mesh::Combine({{cube, 0, moved}, {cube, 0, mirrored}}, true)->subMeshCount(), 1);
}

}  // namespace
