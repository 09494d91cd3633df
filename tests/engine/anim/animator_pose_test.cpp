/*
 * Checks how animation curves change objects: which properties they reach, how two states or two
 * clips mix, and what happens when a target is missing or replaced. Each test passes its clips as
 * JSON to Rig, which builds the same small hierarchy and starts the animator on it. The test then
 * steps by hand and compares transforms and Dial fields with values worked out from the keys. Step
 * sizes are chosen so that clips and transitions are sampled at easy points, often exactly
 * halfway.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/testing/harness.h"
#include "tests/engine/anim/anim_test_support.h"

using animtest::Dial;
using engine::Animator;
using engine::GameObject;
using engine::Vector3;

namespace {

// A rig: root (Animator, Dial) > arm > hand, root > light.
class AnimatorPose : public ::testing::Test {
  protected:
    AnimatorPose() { h.NewScene(); }
    // The children are created before the controller is set, and their names are what the curve
    // paths refer to, seen from the root. The arm starts at (0, 5, 0), which gives its position a
    // known rest value: x goes back to 0 when no curve drives it.
    Animator* Rig(const std::string& json) {
        root = GameObject::Create("rig");
        dial = root->AddComponent<Dial>();
        arm = GameObject::Create("arm", root->transform());
        hand = GameObject::Create("hand", arm->transform());
        light = GameObject::Create("light", root->transform());
        arm->transform()->SetLocalPosition({0, 5, 0});
        auto* a = root->AddComponent<Animator>();
        a->SetController(animtest::Controller(json));
        return a;
    }
    engine::testing::Harness h;
    GameObject *root = nullptr, *arm = nullptr, *hand = nullptr, *light = nullptr;
    Dial* dial = nullptr;
};

TEST_F(AnimatorPose, CurvesDriveTransformsActiveFlagsAndComponentFields) {
    // A curve without a path acts on the animator's own object. A suffix such as .y or .z drives
    // one component alone, and "Dial.alpha" names a component type and one of its visited fields.
    Animator* a = Rig(R"({"clips": [{"name": "all", "length": 1, "curves": [
        {"path": "arm", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [2, 4, 6]]]},
        {"path": "arm/hand", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]},
        {"property": "localScale.x", "keys": [[0, 1], [1, 3]]},
        {"path": "light", "property": "active", "keys": [[0, true], [0.4, false]]},
        {"property": "Dial.alpha", "keys": [[0, 1], [1, 0]]},
        {"property": "Dial.color", "keys": [[0, [1, 1, 1, 1]], [1, [0, 0.5, 1, 0]]]},
        {"property": "Dial.offset.z", "keys": [[0, 0], [1, -8]]},
        {"property": "Dial.notch", "keys": [[0, 0], [1, 10]]},
        {"property": "Dial.lit", "keys": [[0, 0], [0.5, 1]], "interp": "constant"}]}],
      "states": [{"name": "S", "clip": "all"}]})");
    // Halfway through the clip most values are the mean of their two keys: scale x between 1 and 3
    // is 2, green between 1 and 0.5 is 0.75. The light went off at 0.4 already, and the constant
    // curve for lit switches exactly at 0.5.
    a->Step(0.5f);
    struct Case {
        const char* what;
        float got, want;
    };
    // Whole numbers and flags are turned into floats, so one loop can compare them all. Scale y
    // must stay at 1, because only x has a curve.
    const Case cases[] = {
        {"arm x", arm->transform()->localPosition().x, 1},
        {"arm y", arm->transform()->localPosition().y, 2},
        {"arm z", arm->transform()->localPosition().z, 3},
        {"hand yaw", hand->transform()->localEulerAngles().y, 45},
        {"scale x", root->transform()->localScale().x, 2},
        {"scale y untouched", root->transform()->localScale().y, 1},
        {"alpha", dial->alpha, 0.5f},
        {"green", dial->color.g, 0.75f},
        {"alpha channel", dial->color.a, 0.5f},
        {"offset z", dial->offset.z, -4},
        {"notch", static_cast<float>(dial->notch), 5},
        {"lit", dial->lit ? 1.0f : 0.0f, 1},
        {"light active", light->activeSelf() ? 1.0f : 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-3f) << c.what;
}

TEST_F(AnimatorPose, TransitionBlendsBothStatesAndEasesLoneCurvesToRest) {
    // Both clips drive alpha and the arm's rotation, but only "dim" moves the arm along x. During
    // the blend that lone curve has no partner and mixes with the rest value instead.
    Animator* a = Rig(R"({"parameters": [{"name": "t", "type": "trigger"}],
      "clips": [{"name": "dim", "length": 1, "loop": true, "curves": [
                   {"property": "Dial.alpha", "keys": [[0, 0], [1, 0]]},
                   {"path": "arm", "property": "localPosition.x", "keys": [[0, 10], [1, 10]]},
                   {"path": "arm", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}]},
                {"name": "lit", "length": 1, "loop": true, "curves": [
                   {"property": "Dial.alpha", "keys": [[0, 1], [1, 1]]},
                   {"path": "arm", "property": "localEulerAngles.z", "keys": [[0, 90], [1, 90]]}]}],
      "states": [{"name": "Dim", "clip": "dim", "transitions": [
                   {"to": "Lit", "conditions": [{"parameter": "t", "mode": "if"}], "duration": 0.5}]},
                 {"name": "Lit", "clip": "lit"}]})");
    a->Step(0.1f);
    EXPECT_FLOAT_EQ(dial->alpha, 0.0f);
    EXPECT_FLOAT_EQ(arm->transform()->localPosition().x, 10.0f);
    a->SetTrigger("t");
    a->Step(0.1f);  // the transition starts
    ASSERT_TRUE(a->IsInTransition());
    // The step that starts the transition adds nothing to its progress, so 0.25 of 0.5 s is half.
    // Alpha is midway from 0 to 1, x midway from 10 to 0, and the angle midway from 0 to 90.
    a->Step(0.25f);  // halfway through it
    EXPECT_NEAR(dial->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 5.0f, 1e-4f);  // halfway back to its rest of 0
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 45.0f, 1e-2f);
    a->Step(0.25f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(dial->alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 0.0f, 1e-4f);  // all the way back
    // The state "Lit" has no position curve, so a position set from outside must survive the next
    // step.
    arm->transform()->SetLocalPosition({7, 0, 0});
    a->Step(0.2f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 7.0f, 1e-4f);  // no longer driven
}

TEST_F(AnimatorPose, BlendOfTwoClipsFollowsItsParameter) {
    // The motions are listed with the higher threshold first, so the weights must follow the
    // thresholds and not the order in the text.
    Animator* a = Rig(R"({"parameters": [{"name": "f_speed", "type": "float", "default": 0.25}],
      "clips": [{"name": "walk", "length": 1, "loop": true,
                 "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 0]]}],
                 "events": [{"time": 0.5, "function": "Ev", "parameter": "walk"}]},
                {"name": "run", "length": 0.5, "loop": true,
                 "curves": [{"property": "localPosition.x", "keys": [[0, 10], [0.5, 10]]}],
                 "events": [{"time": 0.25, "function": "Ev", "parameter": "run"}]}],
      "states": [{"name": "Move", "blend": {"parameter": "f_speed", "motions": [
                   {"clip": "run", "threshold": 1}, {"clip": "walk", "threshold": 0}]}}]})");
    // Rig adds no sink. Adding one after the controller is set is still early enough, since it is
    // there before the first step.
    root->AddComponent<animtest::EventSink>();
    // At 0.25 walk weighs 0.75 and run 0.25: 0.75 * 1 + 0.25 * 0.5 = 0.875.
    EXPECT_FLOAT_EQ(a->currentLength(), 0.875f);  // lengths weighted like the poses
    // Half of 0.875, so both clips stand at their own midpoint, where each has an event. Only the
    // one of walk, the heavier clip, is heard. The position is 0.25 * 10 = 2.5.
    a->Step(0.4375f);
    EXPECT_NEAR(root->transform()->localPosition().x, 2.5f, 1e-4f);
    EXPECT_EQ(root->GetComponent<animtest::EventSink>()->heard,
              std::vector<std::string>{"Ev:walk"});
    a->SetFloat("f_speed", 3.0f);  // beyond the last threshold: that clip alone
    a->Step(0.1f);
    EXPECT_NEAR(root->transform()->localPosition().x, 10.0f, 1e-4f);
}

TEST_F(AnimatorPose, MissingTargetsAreReportedAndTheRestStillPlays) {
    // Five curves fail, each for its own reason: no such child, no such component type, a string
    // field, a field Dial does not visit, and a property that needs a rectangle. The sixth is
    // sound and must still move the arm to 0.5.
    Animator* a = Rig(R"({"clips": [{"name": "c", "length": 1, "curves": [
        {"path": "leg", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
        {"property": "Nothing.alpha", "keys": [[0, 0], [1, 1]]},
        {"property": "Dial.label", "keys": [[0, 0], [1, 1]]},
        {"property": "Dial.ghost", "keys": [[0, 0], [1, 1]]},
        {"property": "anchoredPosition.x", "keys": [[0, 0], [1, 1]]},
        {"path": "arm", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]}],
      "states": [{"name": "S", "clip": "c"}]})");
    a->Step(0.5f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 0.5f, 1e-4f);
    // These are warnings, not errors: the controller itself is valid, and only this object lacks
    // the targets.
    for (const char* text :
         {"curve leg:localPosition.x: no object at that path", "no component type \"Nothing\"",
          "a string field cannot be animated", "Dial has no field \"ghost\"", "not a UI object"})
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, text)) << text;
}

TEST_F(AnimatorPose, ReplacedChildIsFoundAgain) {
    Animator* a = Rig(R"({"clips": [{"name": "c", "length": 1, "loop": true, "curves": [
        {"path": "arm", "property": "localPosition.x", "keys": [[0, 3], [1, 3]]}]}],
      "states": [{"name": "S", "clip": "c"}]})");
    a->Step(0.1f);
    // Takes the hand along with the arm, so from here on only the new object may be read.
    engine::DestroyImmediate(arm);
    auto* fresh = GameObject::Create("arm", root->transform());
    a->Step(0.1f);  // notices the loss
    // The first step after the loss may still miss the new arm, so the position is checked only
    // after this one.
    a->Step(0.1f);
    EXPECT_FLOAT_EQ(fresh->transform()->localPosition().x, 3.0f);
}

}  // namespace

namespace {

// Quaternion curves (as glTF animations bring) share the rotation slot with Euler ones, so
// a transition between the two kinds blends the rotation on the arc.
TEST_F(AnimatorPose, QuaternionCurvesBlendWithEulerCurves) {
    // A quaternion holds half the angle: the sine and cosine of 45 degrees describe a turn of 90
    // about z. The keys are written x, y, z, w, so [0, 0, 0, 1] is no rotation.
    const float s = std::sin(engine::Mathf::Deg2Rad * 45),
                c = std::cos(engine::Mathf::Deg2Rad * 45);
    const std::string turn =
        "[[0, [0, 0, 0, 1]], [1, [0, 0, " + std::to_string(s) + ", " + std::to_string(c) + "]]]";
    Animator* a = Rig(R"({"parameters": [{"name": "t", "type": "trigger"}],
      "clips": [{"name": "quat", "length": 1, "curves": [
                   {"path": "arm", "property": "localQuaternion", "keys": )" +
                      turn + R"(}]},
                {"name": "euler", "length": 1, "loop": true, "curves": [
                   {"path": "arm", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}]}],
      "states": [{"name": "Q", "clip": "quat", "transitions": [
                   {"to": "E", "conditions": [{"parameter": "t", "mode": "if"}], "duration": 0.5}]},
                 {"name": "E", "clip": "euler"}]})");
    a->Step(0.5f);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 45.0f, 1e-2f);
    // The clip does not loop, so the rotation stays at 90 and gives the transition a fixed
    // starting point.
    a->Step(0.5f);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 90.0f, 1e-2f);  // held at the end
    a->SetTrigger("t");
    // Only long enough to start the transition, so that the next step of 0.25 lands at its middle.
    a->Step(0.001f);
    ASSERT_TRUE(a->IsInTransition());
    a->Step(0.25f);  // halfway from 90 (held) to 0
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 45.0f, 0.5f);
    // More than the 0.25 s that remain, so the Euler clip alone sets the angle.
    a->Step(0.3f);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 0.0f, 1e-2f);
}

}  // namespace
