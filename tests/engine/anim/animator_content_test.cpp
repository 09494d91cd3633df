/*
 * Loads animator controllers from files, prefabs and JSON text, and checks what happens to bad
 * content. The first two tests read the animation test data through a harness whose asset root
 * points there, then play the result to prove that it was wired up. The last test feeds in faulty
 * controllers one by one. Each must log an error that says where the fault lies, and still yield a
 * controller.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"
#include "tests/engine/anim/anim_test_support.h"

using engine::Animator;
using engine::AnimatorController;

namespace {

// Resource paths such as "Entities/Animation/soldier" are looked up below this root, without the
// .json ending.
engine::testing::HarnessOptions Options() {
    engine::testing::HarnessOptions o;
    o.assetsRoot = RAILSHOT_TEST_DATA "/anim";
    return o;
}

TEST(AnimatorContent, ControllersLoadByPathAndAreShared) {
    engine::testing::Harness h(Options());
    h.NewScene();
    auto* g = engine::GameObject::Create("soldier");
    g->AddComponent<animtest::EventSink>();
    auto* a = g->AddComponent<Animator>();
    // The overload that takes a path returns false when nothing loads, hence the assertion before
    // the state is read.
    ASSERT_TRUE(a->SetController(std::string("Entities/Animation/soldier")));
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(a->controllerPath(), "Entities/Animation/soldier");
    EXPECT_EQ(a->controller()->name(), "soldier");

    // A clip named after its file, shared with every user of the controller.
    auto wave = a->controller()->FindClip("wave");
    ASSERT_TRUE(wave);
    // Loading the same path again must return the same controller, so the two clip pointers are
    // equal. Events added to a clip at run time therefore reach all its users.
    EXPECT_EQ(wave, engine::Resources::Load<AnimatorController>("Entities/Animation/soldier")
                        ->FindClip("wave"));
    a->SetTrigger("t_roll");
    h.StepSeconds(0.7f);  // the blend, then past the clip's end
    EXPECT_EQ(a->currentStateName(), "Wave");
    // Exactly one entry: the event may not fire again while the clip is held at its end, where the
    // object rests at a height of 1.
    EXPECT_EQ(g->GetComponent<animtest::EventSink>()->heard, std::vector<std::string>{"Ev:wave"});
    EXPECT_NEAR(g->transform()->localPosition().y, 1.0f, 1e-4f);

    // Text that is not JSON yields no controller at all, unlike the faults in the last test, where
    // only the bad piece is dropped.
    EXPECT_EQ(engine::Resources::Load<AnimatorController>("Entities/Animation/broken"), nullptr);
    EXPECT_TRUE(h.log().Contains("broken.json: not valid JSON"));
}

TEST(AnimatorContent, PrefabFieldNamesTheController) {
    engine::testing::Harness h(Options());
    h.NewScene();
    auto prefab = engine::Prefab::FromJson(engine::Json::parse(R"({"name": "unit", "components": [
        {"type": "Animator", "controller": "Entities/Animation/soldier", "speed": 2}]})"),
                                           "unit.json", "unit");
    ASSERT_TRUE(prefab);
    auto* copy = engine::Instantiate(*prefab);
    auto* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a->speed(), 2.0f);
    // 15 frames at 60 per second are 0.25 s, which speed 2 turns into 0.5 s, half of the idle
    // clip.
    h.StepFrames(15);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
}

TEST(AnimatorContent, BadContentIsReportedWithFileAndPathAndSkipped) {
    engine::testing::Harness h(Options());
    struct Case {
        const char* json;
        const char* error;
    };
    // The texts are all valid JSON with one fault in the content. In the messages, states appear
    // by name and transitions, behaviours, clips and curves by index, as in
    // /states/Idle/transitions/0/to.
    const Case cases[] = {
        {R"({"states": [{"name": "Idle", "transitions": [{"to": "Nope", "hasExitTime": true}]}]})",
         "bad.json: /states/Idle/transitions/0/to: no state named \"Nope\""},
        {R"({"states": [{"name": "Idle", "transitions": [{"to": "Idle",
              "conditions": [{"parameter": "q", "mode": "if"}]}]}]})",
         "no parameter named \"q\"; transition dropped"},
        {R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "Idle",
              "transitions": [{"to": "Idle", "conditions": [{"parameter": "t", "mode": "ifNot"}]}]}]})",
         "mode \"ifNot\" does not fit parameter \"t\""},
        {R"({"states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]})",
         "a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "Idle", "behaviours": [{"type": "Nope"}]}]})",
         "/states/Idle/behaviours/0: unknown state behaviour \"Nope\""},
        {R"({"states": [{"name": "Idle", "behaviours": [{"type": "FlightPick", "valu": 1}]}]})",
         "/states/Idle/behaviours/0/valu: unknown field"},
        {R"({"clips": [{"name": "c", "curves": [{"property": "colour", "keys": [[0, 1]]}]}],
             "states": [{"name": "Idle", "clip": "c"}]})",
         "/clips/0/curves/0/property: unknown property \"colour\""},
        {R"({"clips": [{"name": "c", "curves": [{"property": "localScale", "keys": [[0, 1]]}]}],
             "states": [{"name": "Idle"}]})",
         "every key of \"localScale\" needs 3 value(s)"},
        {R"({"states": [{"name": "Idle", "clip": "none"}]})",
         "/states/Idle/clip: no clip named \"none\""},
        {R"({"states": [{"name": "Idle"}], "defaultState": "Run"})",
         "no such state; the first state is the default"},
        {R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "Idle"}]})",
         "unknown parameter type \"double\""},
        {R"({"states": [], "extra": 1})", "/extra: unknown key"},
    };
    for (const Case& c : cases) {
        // Clears what earlier cases logged, so that a message can only come from the controller
        // read next.
        h.log().Clear();
        auto controller =
            AnimatorController::FromJson(engine::Json::parse(c.json), "bad.json", "bad");
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, c.error)) << c.json;
        ASSERT_TRUE(controller) << c.json;
        // What remains still plays.
        if (!controller->states().empty()) {
            // A new scene for each controller keeps the animators of earlier cases from running
            // along. Cases with a state name it "Idle", so that is the state to expect even where
            // the default state was wrong; the last case has no states and skips this.
            h.NewScene();
            Animator* a = animtest::MakeAnimated("x", controller);
            EXPECT_EQ(a->currentStateName(), "Idle");
            h.StepFrames(2);
        }
    }
}

}  // namespace
