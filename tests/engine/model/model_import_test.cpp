// A figure written by tinygltf's own writer, read back through Resources: the tree,
// the axis conversion, meshes, materials, skins and clips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/resources.h"
#include "engine/model/model.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "tests/engine/model/model_test_support.h"

namespace fs = std::filesystem;
using engine::Model;
using engine::Vector3;

namespace {

// Records the text of each "OnDown" message it receives, so a test can tell both that a clip event
// arrived and how often.
class Listener : public engine::Behaviour {
    RAILSHOT_COMPONENT(Listener, engine::Behaviour)
  public:
    std::vector<std::string> heard;
    // Ties the message name to the method; a clip event carries just the name, so it is through
    // this table that the call finds OnDown.
    static void Messages(engine::MessageTable<Listener>& m) { m.Add("OnDown", &Listener::OnDown); }
    void OnDown(const std::string& s) { heard.push_back(s); }
};

RAILSHOT_REGISTER_COMPONENT(Listener);

// Compares axis by axis with a tolerance of 0.0001, enough for float rounding in matrices and
// quaternions, and labels the axis that failed.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-4f) << "y";
    EXPECT_NEAR(a.z, b.z, 1e-4f) << "z";
}

class Figure : public ::testing::Test {
  protected:
    void SetUp() override {
        // The same figure is written in binary and in text form, before the harness is started on
        // that folder.
        modeltest::Write(modeltest::Figure(), fs::path(assets.path()) / "Models/figure.glb");
        modeltest::Write(modeltest::Figure(), fs::path(assets.path()) / "Models/figure_text.gltf");
        engine::testing::HarnessOptions o;
        o.assetsRoot = assets.path();
        harness = std::make_unique<engine::testing::Harness>(o);
        harness->NewScene();
    }
    void TearDown() override {
        // The harness goes first, so nothing is still using the assets when their folder is
        // deleted.
        harness.reset();
        fs::remove_all(assets.path());
    }
    // Declared before the harness, and therefore destroyed after it, as members go in reverse
    // order.
    modeltest::TempAssets assets;
    std::unique_ptr<engine::testing::Harness> harness;
};

TEST_F(Figure, LoadsByPathCachedAsATreeOfNamedNodes) {
    for (const char* path : {"Models/figure", "Models/figure_text"}) {
        SCOPED_TRACE(path);
        auto model = engine::Resources::Load<Model>(path);
        ASSERT_TRUE(model);
        // The second load must return the very same model, not an equal copy.
        EXPECT_EQ(model, engine::Resources::Load<Model>(path));
        // The four are body, head_point, arm and hand_R; the root that the importer adds is not
        // counted.
        EXPECT_EQ(model->nodeCount(), 4);
        const auto* root = model->root()->transform();
        EXPECT_TRUE(model->root()->isAsset());
        ASSERT_TRUE(root->Find("body/head_point"));
        ASSERT_TRUE(root->Find("arm/hand_R"));
        EXPECT_EQ(root->FindDeep("head_point"), root->Find("body/head_point"));
    }
    EXPECT_FALSE(harness->log().Contains(engine::LogLevel::Error, ""));
}

// glTF: right-handed, front +Z, the asset's right at -X. Ours: left-handed, X right.
TEST_F(Figure, MirrorsXSoTheFrontStaysForwardAndRightStaysRight) {
    auto model = engine::Resources::Load<Model>("Models/figure");
    ASSERT_TRUE(model);
    engine::GameObject* g = model->Instantiate();
    auto* body = g->transform()->Find("body");
    auto* hand = g->transform()->Find("arm/hand_R");
    // Only x changes sign: glTF's (1, 2, 3) becomes (-1, 2, 3).
    ExpectNear(body->localPosition(), {-1, 2, 3});
    // Turned +90 degrees about glTF +Y: its front (+Z) went to glTF +X, the figure's left.
    ExpectNear(body->forward(), {-1, 0, 0});
    ExpectNear(hand->position(), {0.5f, 0, 0});  // the right hand on our right

    // Triangles face the way their normals point (our front faces: cross(b-a, c-a) out).
    const auto& mesh = *body->gameObject()->GetComponent<engine::MeshFilter>()->mesh;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    ASSERT_EQ(mesh.subMeshCount(), 2);
    // Three vertices of the triangle and four of the strip, joined in one mesh. The strip's two
    // triangles are written out in full, so there are 3 + 6 = 9 indices.
    ASSERT_EQ(v.size(), 7u);
    ASSERT_EQ(idx.size(), 9u);  // one triangle + a strip of two
    ExpectNear(v[1], {-1, 0, 0});
    // Mirroring one axis turns every triangle's winding around, and in a strip the winding
    // alternates as well. The importer must make up for both, or some triangles would face
    // backwards.
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vector3 n = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        // Every triangle of the hull faces glTF +Z, which stays our +Z.
        EXPECT_GT(n.z, 0.0f) << "triangle " << i / 3;
    }
    ExpectNear(mesh.normals()[0], {0, 0, 1});
}

TEST_F(Figure, MaterialsColoursAndUVs) {
    auto model = engine::Resources::Load<Model>("Models/figure");
    ASSERT_TRUE(model);
    const auto* body = model->root()->transform()->Find("body")->gameObject();
    const auto& mats = body->GetComponent<engine::MeshRenderer>()->materials;
    // One material for each of the mesh's two submeshes, in the same order.
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0]->name, "paint");
    EXPECT_EQ(mats[0]->blend, engine::BlendMode::Opaque);
    EXPECT_NEAR(mats[0]->color.r, 0.7354f, 1e-3f);  // linear 0.5 in gamma space
    EXPECT_EQ(mats[1]->blend, engine::BlendMode::Transparent);
    EXPECT_NEAR(mats[1]->color.a, 0.25f, 1e-6f);
    EXPECT_NEAR(mats[1]->emission.r, 1.0f, 1e-6f);
    EXPECT_NEAR(mats[1]->emission.g, 0.0f, 1e-6f);
    const auto& mesh = *body->GetComponent<engine::MeshFilter>()->mesh;
    EXPECT_EQ(mesh.colors()[0], (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.colors()[2].a, 128);
    // Vertex 3 is the first one of the strip. Because the joined mesh has one colour list,
    // vertices from a primitive without colours need a neutral value.
    EXPECT_EQ(mesh.colors()[3], (engine::Color32{255, 255, 255, 255}));  // no COLOR_0: white
    // glTF counts v down from the top of the image, so its 0.25 becomes 1 - 0.25 here.
    EXPECT_NEAR(mesh.uv()[2].y, 0.75f, 1e-6f);                           // v runs up here

    const auto* arm = model->root()->transform()->Find("arm")->gameObject();
    const auto& cloth = arm->GetComponent<engine::SkinnedMeshRenderer>()->materials;
    ASSERT_EQ(cloth.size(), 1u);
    EXPECT_EQ(cloth[0]->blend, engine::BlendMode::Opaque);  // MASK draws opaque
    EXPECT_EQ(cloth[0]->cull, engine::CullMode::Off);       // double-sided
}

TEST_F(Figure, SkinnedMeshBendsWithTheJointNodes) {
    auto model = engine::Resources::Load<Model>("Models/figure");
    ASSERT_TRUE(model);
    engine::GameObject* g = model->Instantiate();
    auto* skin =
        g->transform()->Find("arm")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    // The skinned renderer holds the mesh itself; a MeshFilter beside it would be a second, unbent
    // copy.
    EXPECT_FALSE(g->transform()->Find("arm")->gameObject()->GetComponent<engine::MeshFilter>());
    ASSERT_EQ(skin->bones.size(), 2u);
    // The bones must be the nodes of this instance and not those of the shared model, or moving
    // one figure would bend them all.
    EXPECT_EQ(skin->bones[0].Get(), g->transform()->Find("arm"));
    EXPECT_EQ(skin->bones[1].Get(), g->transform()->Find("arm/hand_R"));
    EXPECT_EQ(skin->rootBone.Get(), g->transform()->Find("arm"));
    const auto& mesh = *skin->sharedMesh;
    ASSERT_TRUE(mesh.skinned());
    ASSERT_EQ(mesh.bindposes().size(), 2u);
    // Bone 1 is the hand, so vertex 2 follows hand_R.
    EXPECT_EQ(mesh.boneWeights()[2].bones[0], 1);
    // At rest each bone's world matrix times its bind pose gives back the mesh.
    for (int b = 0; b < 2; ++b) {
        // The bind pose takes a vertex into the bone's space and the bone's world matrix takes it
        // back out. At rest the two cancel, for either bone.
        const engine::Matrix4 m = skin->bones[b]->localToWorldMatrix() * mesh.bindposes()[b];
        ExpectNear(Vector3(m * engine::Vector4(mesh.vertices()[1], 1)), mesh.vertices()[1]);
    }
}

TEST_F(Figure, ClipsPlayThroughAControllerWithEventsAndLoops) {
    auto model = engine::Resources::Load<Model>("Models/figure");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->clips().size(), 2u);
    auto walk = model->FindClip("walk");
    auto die = model->FindClip("die");
    ASSERT_TRUE(walk && die);
    EXPECT_TRUE(walk->loop());
    EXPECT_FALSE(die->loop());
    EXPECT_NEAR(walk->length(), 1.0f, 1e-6f);
    ASSERT_EQ(die->events().size(), 1u);

    // The trigger works from any state, and the duration of 0 leaves no blend that would mix walk
    // poses into the Die checks.
    auto controller = engine::AnimatorController::FromJson(engine::Json::parse(R"({
        "clips": ["Models/figure#walk", "Models/figure#die"],
        "parameters": [{"name": "t_die", "type": "trigger"}],
        "states": [{"name": "Walk", "clip": "walk"}, {"name": "Die", "clip": "die"}],
        "anyState": [{"to": "Die", "conditions": [{"parameter": "t_die", "mode": "if"}],
                      "duration": 0}]})"),
                                                           "figure.json", "figure");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->FindClip("walk"), walk);  // the model's own clip, shared
    engine::GameObject* g = model->Instantiate();
    // The listener is put on the same object as the animator, where the clip's event is delivered.
    auto* listener = g->AddComponent<Listener>();
    auto* animator = g->AddComponent<engine::Animator>();
    animator->SetController(controller);
    auto* arm = g->transform()->Find("arm");
    auto* hand = g->transform()->Find("arm/hand_R");

    harness->StepSeconds(0.25f);
    // Linear in rotation: a quarter of the way to 90 degrees, about -Z here (X mirrored).
    const Vector3 side = arm->localRotation() * Vector3(-1, 0, 0);
    // The arm's outward direction is -X, so x is negated to make the rest pose 0 degrees. After
    // 0.25 s of the 1 s clip, 90 * 0.25 = 22.5 is expected.
    EXPECT_NEAR(std::atan2(side.y, -side.x) * 180 / M_PI, 22.5, 0.5);
    EXPECT_NEAR(hand->localPosition().y, 0.0f, 1e-5f);  // STEP holds until 0.5 s
    // 0.25 + 0.35 = 0.6 s, past the key at 0.5 s, so the stepped track has jumped to its next
    // value with nothing in between.
    harness->StepSeconds(0.35f);
    EXPECT_NEAR(hand->localPosition().y, 0.3f, 1e-5f);
    // Compares x alone: the step changes the height and must leave the sideways offset as it was.
    ExpectNear(Vector3(hand->localPosition().x, 0, 0), {0.5f, 0, 0});

    animator->SetTrigger("t_die");
    harness->StepSeconds(0.3f);
    EXPECT_EQ(animator->currentStateName(), "Die");
    // Comparing the whole list also proves that the event fired once and not again on later
    // frames.
    EXPECT_EQ(listener->heard, std::vector<std::string>{"hard"});
    auto* body = g->transform()->Find("body");
    harness->StepSeconds(0.5f);
    ExpectNear(body->localPosition(), {-3, 2, 3});  // the cubic's end, held (no loop)
}

TEST_F(Figure, ControllerNamingAMissingModelClipIsAnError) {
    for (const char* name : {"Models/figure#run", "Models/nothing#walk"}) {
        // Cleared each time, so the messages of the first name cannot satisfy the checks for the
        // second.
        harness->log().Clear();
        // The first name asks for a clip that an existing model lacks, the second for a model that
        // does not exist. Either way the log must name both the controller file and the clip asked
        // for.
        auto controller = engine::AnimatorController::FromJson(
            {{"clips", {name}}, {"states", engine::Json::array()}}, "bad.json", "bad");
        EXPECT_TRUE(harness->log().Contains(std::string("bad.json")));
        EXPECT_TRUE(harness->log().Contains(name));
    }
}

}  // namespace
