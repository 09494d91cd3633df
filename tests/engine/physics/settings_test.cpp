/*
 * Checks how physics data reaches the engine: the settings file with gravity, layer names and
 * ignored layer pairs, and the component values stored in prefabs. Broken input is a large part of
 * it, and the rule throughout is that a bad entry logs an error naming its place while the
 * defaults or the good entries stay in force. Some tests start a harness on a data folder, which
 * loads the settings as it starts; others hand JSON text straight to the parser and capture the
 * log.
 */
#include <filesystem>
#include <fstream>

#include "engine/core/prefab.h"
#include "engine/physics/joint.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/ragdoll.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::LayerMask;
using engine::LogLevel;
using engine::PhysicsSettings;
using engine::Rigidbody;

namespace phystest {

// A component with a layer mask field, as game components have.
class MaskHolder : public engine::Behaviour {
    RAILSHOT_COMPONENT(MaskHolder, engine::Behaviour)
  public:
    LayerMask hitLayer;
    // The name given here is the key in the prefab data, and it also appears in error messages, as
    // in "hitLayer/1" below.
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("hitLayer", hitLayer);
    }
};
RAILSHOT_REGISTER_COMPONENT(MaskHolder)

}  // namespace phystest

namespace {

using phystest::MaskHolder;

// The folder holds both the physics settings and the prefabs used below. Tests that need other
// settings do not go through it.
engine::testing::HarnessOptions Data() {
    return phystest::OneStepPerFrame(RAILSHOT_TEST_DATA "/physics");
}

TEST(PhysicsSettingsTest, TheSettingsResourceSetsGravityNamesAndTheCollisionMatrix) {
    engine::testing::Harness h(Data());
    const PhysicsSettings& s = engine::PhysicsSystem::Current()->settings();
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(engine::Physics::gravity(), engine::Vector3(0, -20, 0));
    EXPECT_FALSE(engine::Physics::queriesHitTriggers());
    EXPECT_EQ(LayerMask::NameToLayer("Shelter"), 18);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::LayerToName(12), "Ragdoll");
    // An unknown name adds nothing to the mask and is only a warning, while the known names still
    // count.
    EXPECT_EQ(LayerMask::GetMask({"Character", "Shelter", "Nowhere"}), LayerMask::Of({17, 18}));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "\"Nowhere\""));
    struct Pair {
        int a, b;
        // Left out in the first three rows, which makes it false. The pair 12 and 17 is asked both
        // ways round because ignoring has to be symmetric, and 18 with 18 shows that a layer can
        // ignore itself.
        bool collide;
    } pairs[] = {{12, 17},     {17, 12},       {18, 18},     {17, 18, true},
                 {0, 0, true}, {12, 12, true}, {31, 5, true}};
    for (const Pair& p : pairs)
        EXPECT_EQ(s.Collides(p.a, p.b), p.collide) << p.a << "," << p.b;
}

TEST(PhysicsSettingsTest, BadValuesNameTheFileAndKeyAndKeepDefaults) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"gravity": [0, "down", 0]})", R"(Physics.json: "gravity": expected [x, y, z])"},
        {R"({"queriesHitTriggers": 1})", R"("queriesHitTriggers": expected true or false)"},
        {R"({"layers": {"40": "Far"}})", R"("layers/40": a layer number is 0..31)"},
        {R"({"layers": {"7": 7}})", R"("layers/7": expected a name)"},
        {R"({"ignore": [[1, 2], [3, "Nowhere"]]})", R"("ignore/1": unknown layer "Nowhere")"},
        {R"({"ignore": [[1, 2, 3]]})", R"("ignore/0": expected a pair)"},
        {R"({"gravty": [0, 0, 0]})", R"(unknown key "gravty")"},
        {R"([1, 2])", "expected a JSON object"},
    };
    engine::Log::SetConsoleLevel(LogLevel::Error, false);  // the errors are the point here
    for (const Case& c : cases) {
        // A new capture for each case, so an error from an earlier row cannot satisfy a later one.
        engine::LogCapture log;
        const PhysicsSettings s =
            PhysicsSettings::FromJson(engine::Json::parse(c.json), "Settings/Physics.json");
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.json;
        // Holds for the bad gravity and for the bad values elsewhere: each leaves gravity at its
        // default.
        EXPECT_EQ(s.gravity, PhysicsSettings().gravity) << c.json;
        EXPECT_TRUE(s.Collides(3, 4)) << c.json;
    }
    // The good part of a partly bad list still applies.
    engine::LogCapture log;
    // 99 is no layer number, so the second pair is refused. The first must still apply, and is
    // asked for in reverse order.
    const PhysicsSettings s =
        PhysicsSettings::FromJson(engine::Json::parse(R"({"ignore": [[1, 2], [3, 99]]})"), "f");
    EXPECT_FALSE(s.Collides(2, 1));
    // Undoes the silencing above, which would otherwise last into the tests that follow.
    engine::Log::SetConsoleLevel(LogLevel::Info);
}

TEST(PhysicsSettingsTest, AnUnreadableFileFallsBackToDefaults) {
    const auto dir = std::filesystem::temp_directory_path() / "railshot-physics-settings";
    std::filesystem::create_directories(dir / "Settings");
    // The JSON is cut off in the middle of a list. The stream is a temporary that closes at the
    // end of this statement, so the text is on disk before the harness reads it.
    std::ofstream(dir / "Settings" / "Physics.json") << "{\"gravity\": [0, -1,";
    engine::testing::Harness h(phystest::OneStepPerFrame(dir.string()));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Physics.json: not valid JSON"));
    EXPECT_EQ(engine::Physics::gravity(), PhysicsSettings().gravity);
    std::filesystem::remove_all(dir);
}

TEST(PhysicsSettingsTest, PrefabsConfigurePhysicsComponents) {
    engine::testing::Harness h(Data());
    h.NewScene();
    engine::GameObject* soldier = h.Instantiate("Prefabs/Soldier");
    ASSERT_TRUE(soldier);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    // The mask is compared as its bits, which shows that the prefab's layer entries ended up as
    // layers 17 and 18.
    EXPECT_EQ(soldier->GetComponent<MaskHolder>()->hitLayer.value, LayerMask::Of({17, 18}));
    auto* body = soldier->GetComponent<engine::CapsuleCollider>();
    EXPECT_TRUE(body->isTrigger());
    EXPECT_FLOAT_EQ(body->height(), 1.8f);
    EXPECT_EQ(body->center(), engine::Vector3(0, 0.9f, 0));
    auto* hips = h.Find("Soldier/Hips")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(hips->mass(), 3.0f);
    EXPECT_FLOAT_EQ(hips->angularDrag(), 0.5f);
    EXPECT_EQ(h.Find("Soldier/Hips")->GetComponent<engine::BoxCollider>()->size(),
              engine::Vector3(0.6f, 0.4f, 0.3f));
    auto* headJoint = h.Find("Soldier/Hips/Spine/Head")->GetComponent<engine::Joint>();
    EXPECT_EQ(headJoint->connectedBody(), h.Find("Soldier/Hips/Spine")->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(headJoint->twistLimit(), 5.0f);

    // A live copy keeps the values and points its joint into the copy.
    engine::GameObject* copy = engine::Instantiate(soldier);
    auto* copiedJoint =
        copy->transform()->Find("Hips/Spine/Head")->gameObject()->GetComponent<engine::Joint>();
    // Compared with the spine of the copy. A reference copied as it stands would tie the new head
    // to the first soldier's spine.
    EXPECT_EQ(copiedJoint->connectedBody(),
              copy->transform()->Find("Hips/Spine")->gameObject()->GetComponent<Rigidbody>());
    EXPECT_EQ(copy->GetComponent<MaskHolder>()->hitLayer.value, LayerMask::Of({17, 18}));
}

TEST(PhysicsSettingsTest, AnUnknownLayerInAMaskIsAnErrorNamingTheField) {
    engine::testing::Harness h(Data());
    h.NewScene();
    engine::GameObject* g = h.Instantiate("Prefabs/BadMask");
    ASSERT_TRUE(g);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "BadMask"));
    // The number is the position in the list, counted from 0, so the second entry is the bad one.
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "hitLayer/1"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "unknown layer \"Nowhere\""));
    // The mask keeps the layer that was valid instead of being emptied.
    EXPECT_EQ(g->GetComponent<MaskHolder>()->hitLayer.value, LayerMask::Of({17}));
}

}  // namespace
