/*
 * Checks how prefabs and scenes are loaded from the test data and how references between objects
 * are carried over. Instantiating builds a new tree, sets the fields named in the data and points
 * inner references at the new tree's own objects. Scene loads run over several frames, so those
 * tests step the harness before looking at the result. The harness captures the log, which is
 * where loading errors are checked.
 */
#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "tests/engine/core/test_components.h"

using coretest::Holder;
using coretest::Recorder;
using engine::GameObject;

namespace {

// RAILSHOT_TEST_DATA is a string literal that the compiler joins with "/core"; prefab and scene
// names are looked up under that folder.
engine::testing::HarnessOptions Data() {
    engine::testing::HarnessOptions o;
    o.assetsRoot = RAILSHOT_TEST_DATA "/core";
    return o;
}

TEST(Prefab, InstantiateKeepsLocalPoseFieldsAndRemapsReferences) {
    engine::testing::Harness h(Data());
    h.NewScene();
    auto* holderParent = GameObject::Create("holder")->transform();
    // The parent is moved off the origin so that local and world positions differ: local x 1 under
    // a parent at 100 gives world x 101.
    holderParent->SetPosition({100, 0, 0});
    GameObject* a = h.Instantiate("Prefabs/Squad", holderParent);
    GameObject* b = h.Instantiate("Prefabs/Squad");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(a->layer(), 17);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 1.0f);  // template pose, under the parent
    EXPECT_FLOAT_EQ(a->transform()->position().x, 101.0f);
    auto* ha = a->GetComponent<Holder>();
    EXPECT_EQ(ha->count, 7);
    EXPECT_EQ(ha->label, "leader");
    EXPECT_FLOAT_EQ(ha->speed, 1.5f);  // class default kept
    EXPECT_EQ(ha->target.Get(), a->transform()->Find("Gun/Muzzle")->gameObject());
    GameObject* medic = a->transform()->Find("Medic")->gameObject();
    EXPECT_FALSE(medic->activeSelf());
    // The two Holders point at each other, so references must resolve whichever of the two objects
    // is built first.
    EXPECT_EQ(ha->other.Get(), medic->GetComponent<Holder>());
    EXPECT_EQ(medic->GetComponent<Holder>()->other.Get(), ha);
    ASSERT_EQ(ha->points.size(), 3u);
    EXPECT_EQ(ha->points[2].Get(), a->transform());
    // Two instances of one prefab must not share targets; otherwise a change through one would
    // show in the other.
    EXPECT_NE(ha->target.Get(), b->GetComponent<Holder>()->target.Get());

    // A live copy of a changed object remaps into the copy; outside refs stay.
    ha->count = 42;
    auto* outsider = GameObject::Create("outsider");
    // This reference now leads out of the tree being copied, so the copy must keep it as it is,
    // while target, which lies inside, must move to the copy's own Muzzle.
    ha->other = outsider->AddComponent<Holder>();
    GameObject* copy = engine::Instantiate(a, holderParent);
    auto* hc = copy->GetComponent<Holder>();
    EXPECT_EQ(hc->count, 42);
    EXPECT_EQ(hc->target.Get(), copy->transform()->Find("Gun/Muzzle")->gameObject());
    EXPECT_EQ(hc->other.Get(), outsider->GetComponent<Holder>());
    // The medic still points back at the leader it belongs to, so in the copy it must find hc and
    // not ha.
    EXPECT_EQ(copy->transform()->Find("Medic")->gameObject()->GetComponent<Holder>()->other.Get(),
              hc);
}

TEST(Prefab, NestedPrefabsWithOverrides) {
    engine::testing::Harness h(Data());
    h.NewScene();
    GameObject* p = h.Instantiate("Prefabs/Platoon");
    ASSERT_TRUE(p);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    auto* alpha = p->transform()->Find("Alpha");
    auto* bravo = p->transform()->Find("Bravo");
    ASSERT_TRUE(alpha && bravo);
    EXPECT_FLOAT_EQ(alpha->localPosition().x, 10.0f);
    // Both children carry the Holder seen in Squad, whose count is 7; only Alpha overrides it,
    // with 11. Bravo keeping 7 shows that an override does not leak into a sibling built from the
    // same prefab.
    EXPECT_EQ(alpha->gameObject()->GetComponent<Holder>()->count, 11);
    EXPECT_EQ(bravo->gameObject()->GetComponent<Holder>()->count, 7);
    auto* alphaMedic = alpha->Find("Medic")->gameObject()->GetComponent<Holder>();
    EXPECT_EQ(alphaMedic->label, "alpha-medic");
    // An override may refer to an object outside the nested prefab: Alpha's medic points at Bravo.
    EXPECT_EQ(alphaMedic->other.Get(), bravo->gameObject()->GetComponent<Holder>());
    // The nested prefab's own references point into its own copy.
    EXPECT_EQ(alpha->gameObject()->GetComponent<Holder>()->target.Get(),
              alpha->Find("Gun/Muzzle")->gameObject());
}

TEST(Prefab, LoadingErrorsNameTheFileAndPathAndSkipTheBadPiece) {
    engine::testing::Harness h(Data());
    h.NewScene();
    GameObject* g = h.Instantiate("Prefabs/Broken");
    ASSERT_TRUE(g);
    const struct {
        const char* text;
    } expected[] = {
        {"Broken.json: /components/0: unknown component type \"NoSuchThing\""},
        {"Broken.json: /components/1/count: expected a value of kind int"},
        {"Broken.json: /components/1/colour: unknown field"},
        {"Broken.json: /components/1/target: no object at \"Missing/Child\""},
    };
    // Each message gives the file and the path to the bad value within it. The rest of the prefab
    // is still built, as the checks on Holder and the child Ok show.
    for (const auto& e : expected)
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, e.text)) << e.text;
    auto* holder = g->GetComponent<Holder>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->count, 3);  // default kept
    EXPECT_EQ(g->transform()->Find("Ok")->gameObject()->GetComponent<Holder>()->count, 2);

    // A prefab that contains itself would nest without end; the inner copy is left out, so the
    // outer object has no children.
    EXPECT_EQ(h.Instantiate("Prefabs/Loop")->transform()->childCount(), 0);
    EXPECT_TRUE(h.log().Contains("contains itself"));
    EXPECT_EQ(h.Instantiate("Prefabs/Absent"), nullptr);
    EXPECT_TRUE(h.log().Contains("Prefabs/Absent"));
}

TEST(Scenes, ReplacingLoadKeepsSurvivorsAndAsyncReportsProgress) {
    engine::testing::Harness h(Data());
    // The journal is static and may hold entries from earlier tests, which would satisfy the
    // search for canvas:OnDestroy below.
    Recorder::Journal().clear();
    ASSERT_TRUE(h.LoadScene("Main"));
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "Main");
    GameObject* player = h.Find("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetComponent<Holder>()->target.Get(), h.Find("UICanva/Canvas"));

    auto* keeper = GameObject::Create("Keeper");
    engine::DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
    // when the raw player pointer must no longer be used.
    engine::Ref<GameObject> playerRef(player), keeperRef(keeper);

    auto op = h.engine().scenes().LoadSceneAsync("Other");
    // Activation is held back, so the load stops at progress 0.9 and is not done however many
    // frames pass.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed.Add([&](engine::AsyncOperation&) { ++completed; });
    h.StepFrames(3);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(playerRef);  // the old scene stays until activation
    op->allowSceneActivation = true;
    h.StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(playerRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "Other");
    EXPECT_TRUE(h.Find("Level"));
    EXPECT_TRUE(std::find(Recorder::Journal().begin(), Recorder::Journal().end(),
                          "canvas:OnDestroy") != Recorder::Journal().end());

    // Additive keeps both; a missing scene fails cleanly.
    h.engine().scenes().LoadScene("Main", engine::LoadSceneMode::Additive);
    h.StepFrames(1);
    EXPECT_TRUE(h.Find("Level") && h.Find("Player"));
    auto missing = h.engine().scenes().LoadSceneAsync("Nowhere");
    h.StepFrames(2);
    EXPECT_TRUE(missing->isDone() && missing->failed());
    EXPECT_TRUE(h.log().Contains("scene \"Nowhere\" not found"));
    auto garbled = h.engine().scenes().LoadSceneAsync("Garbled");
    h.StepFrames(2);
    EXPECT_TRUE(garbled->isDone() && garbled->failed());
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Garbled.json: not valid JSON"));
}

}  // namespace
