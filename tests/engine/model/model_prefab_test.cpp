// Prefabs made of a model plus the game's components on its nodes, and the content
// check over model references.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator_controller.h"
#include "engine/core/content_check.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/model/model.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "tests/engine/model/model_test_support.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

// A game component with a reference into the model's tree.
class Grip : public engine::Behaviour {
    RAILSHOT_COMPONENT(Grip, engine::Behaviour)
  public:
    // Filled from a node path such as "arm/hand_R" in the prefab. It has to end up pointing into
    // the instantiated copy, which the first test checks.
    engine::Ref<engine::Transform> hand;
    float strength = 1.0f;
    // The names passed here are the JSON keys a prefab uses, so renaming one breaks kFigurePrefab
    // and the overrides below. Super::Visit comes first so that the base class's own fields are
    // visited as well.
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("hand", hand)("strength", strength);
    }
};
RAILSHOT_REGISTER_COMPONENT(Grip);

// Each entry under "nodes" covers a different kind of addition: "body" changes a component the
// model already gives that node, "body/head_point" gains a new component and a layer, and
// "arm/hand_R" gains a child that the model lacks.
const char* kFigurePrefab = R"({
    "model": "Models/figure", "name": "Figure", "position": [0, 0, 5],
    "components": [{"type": "Grip", "hand": "arm/hand_R", "strength": 2}],
    "nodes": {
        "body": {"components": [{"type": "MeshRenderer", "castShadows": false}]},
        "body/head_point": {"components": [{"type": "Grip", "strength": 3}], "layer": 9},
        "arm/hand_R": {"children": [{"name": "gun", "position": [0, 0, 0.3]}]}
    }})";

// Gives each test its own asset folder holding the figure model and its prefab, and a running
// harness rooted there. Tests add further files with Put before they load or check anything.
class ModelPrefab : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path root = assets.path();
        // The model and prefab are on disk before the harness starts with this folder as its root.
        modeltest::Write(modeltest::Figure(), root / "Models/figure.glb");
        Put("Prefabs/Figure.json", kFigurePrefab);
        engine::testing::HarnessOptions o;
        o.assetsRoot = assets.path();
        harness = std::make_unique<engine::testing::Harness>(o);
        harness->NewScene();
    }
    void TearDown() override {
        // The harness goes first, so the engine is no longer running on the folder when it is
        // deleted.
        harness.reset();
        fs::remove_all(assets.path());
    }
    // Writes a file at a path relative to the asset root, making its folders and replacing any
    // earlier content. The temporary stream closes at the end of its statement, so the text is on
    // disk when Put returns.
    void Put(const std::string& rel, const std::string& text) {
        const fs::path file = fs::path(assets.path()) / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    modeltest::TempAssets assets;
    std::unique_ptr<engine::testing::Harness> harness;
};

TEST_F(ModelPrefab, IsTheModelPlusComponentsOnItsNodes) {
    auto prefab = engine::Prefab::Load("Prefabs/Figure");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->errors(), 0);
    engine::GameObject* g = engine::Instantiate(*prefab);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name(), "Figure");
    EXPECT_EQ(g->transform()->localPosition(), engine::Vector3(0, 0, 5));
    auto* grip = g->GetComponent<Grip>();
    ASSERT_TRUE(grip);
    EXPECT_EQ(grip->strength, 2.0f);
    EXPECT_EQ(grip->hand.Get(), g->transform()->Find("arm/hand_R"));  // in this copy

    // A component the node has already is filled in, not added twice.
    auto* body = g->transform()->Find("body")->gameObject();
    EXPECT_EQ(body->GetComponents<engine::MeshRenderer>().size(), 1u);
    EXPECT_FALSE(body->GetComponent<engine::MeshRenderer>()->castShadows);
    // One material for each of the two primitives of the "hull" mesh: the override of castShadows
    // must leave the rest of the renderer alone.
    EXPECT_EQ(body->GetComponent<engine::MeshRenderer>()->materials.size(), 2u);

    auto* head = g->transform()->Find("body/head_point")->gameObject();
    EXPECT_EQ(head->GetComponent<Grip>()->strength, 3.0f);
    EXPECT_EQ(head->layer(), 9);
    EXPECT_TRUE(g->transform()->Find("arm/hand_R/gun"));

    // The model itself is untouched by what its prefabs add.
    auto model = engine::Resources::Load<engine::Model>("Models/figure");
    // Instantiating must copy the tree: a gun found here would show up in every later user of the
    // model.
    EXPECT_FALSE(model->root()->transform()->Find("arm/hand_R/gun"));
    EXPECT_TRUE(model->root()
                    ->transform()
                    ->Find("body")
                    ->gameObject()
                    ->GetComponent<engine::MeshRenderer>()
                    ->castShadows);
}

// Five of these files carry one mistake each. Figure.json and Nested.json are valid and must stay
// out of the report.
TEST_F(ModelPrefab, ContentCheckFindsBadModelReferences) {
    Put("Prefabs/NoModel.json", R"({"model": "Models/ghost"})");
    Put("Prefabs/NoNode.json", R"({"model": "Models/figure", "nodes": {"arm/foot": {}}})");
    // The override's path is resolved inside the nested prefab, and its Grip lands on a node where
    // that prefab already puts one.
    Put("Prefabs/Nested.json", R"({"name": "squad", "children": [{"prefab": "Prefabs/Figure",
        "nodes": {"body/head_point": {"components": [{"type": "Grip", "strength": 4}]}}}]})");
    Put("Prefabs/BadEntry.json", R"({"model": "Models/figure", "nodes": {"arm": {"colour": 1}}})");
    Put("Models/broken.glb", "glTF but not really");
    // The figure has "walk" but no "fly", and the only state uses "walk", so the bad clip is the
    // single error here.
    Put("Animation/Moves.json", R"({"clips": ["Models/figure#walk", "Models/figure#fly"],
        "states": [{"name": "Walk", "clip": "walk"}]})");
    const auto report = engine::CheckContent(assets.path());
    // Both texts must occur in the same error, so a message about one file can't vouch for
    // another.
    auto has = [&](const std::string& a, const std::string& b) {
        for (const auto& e : report.errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("NoModel.json", "no model \"Models/ghost\""));
    EXPECT_TRUE(has("NoNode.json", "/nodes/arm/foot: no such node"));
    EXPECT_TRUE(has("BadEntry.json", "/nodes/arm/colour: unknown field"));
    EXPECT_TRUE(has("broken.glb", "model"));
    EXPECT_TRUE(has("Moves.json", "has no animation \"fly\""));
    EXPECT_FALSE(has("Figure.json", ""));
    EXPECT_FALSE(has("Nested.json", ""));
    // One error per bad file. The exact count also catches a mistake that is reported twice.
    EXPECT_EQ(report.errors.size(), 5u);
}

// A controller's copy of a model's clip takes its own name, loop and added events; the
// model's clip, shared by every other controller, keeps its own.
TEST_F(ModelPrefab, AControllerCopiesAModelClipWithItsOwnLoopAndEvents) {
    // The first entry copies "die" under a new name, with looping on and an extra event. The
    // second names a clip the figure lacks, to show that one bad entry does not cost the
    // controller its good ones.
    Put("Animation/Copies.json", R"({"clips": [
        {"source": "Models/figure#die", "name": "die_loop", "loop": true,
         "events": [{"time": 0, "function": "Shot"}]},
        {"source": "Models/figure#fly", "name": "fly"}],
        "states": [{"name": "Down", "clip": "die_loop"}]})");
    const auto controller = engine::Resources::Load<engine::AnimatorController>("Animation/Copies");
    ASSERT_TRUE(controller);
    const auto copy = controller->FindClip("die_loop");
    ASSERT_TRUE(copy);
    std::string error;
    const auto model = engine::LoadEmbeddedClip("Models/figure#die", error);
    ASSERT_TRUE(model) << error;
    EXPECT_TRUE(copy->loop());
    EXPECT_FALSE(model->loop());
    EXPECT_FLOAT_EQ(copy->length(), model->length());
    EXPECT_EQ(copy->tracks().size(), model->tracks().size());
    auto events = [](const engine::AnimationClip& c) {
        std::vector<std::string> out;
        for (const auto& e : c.events())
            out.push_back(e.function + "@" + std::to_string(e.time));
        return out;
    };
    // The added event at 0 comes before the model's own at 0.25: the copy keeps the events it
    // inherits.
    EXPECT_EQ(events(*copy), (std::vector<std::string>{"Shot@0.000000", "OnDown@0.250000"}));
    EXPECT_EQ(events(*model), (std::vector<std::string>{"OnDown@0.250000"}));
    EXPECT_FALSE(controller->FindClip("fly"));
    const auto report = engine::CheckContent(assets.path());
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("Copies.json"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("has no animation \"fly\""), std::string::npos)
        << report.errors[0];
}

}  // namespace
