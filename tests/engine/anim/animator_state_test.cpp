/*
 * Drives an animator's state machine and checks which state it is in after a given time or call.
 * The fixture starts each test in "Idle" of one shared machine; tests set parameters or call Play
 * and CrossFade, advance by frames or by Step, then read state, time and parameters. Where timing
 * matters, the frame counts lie on either side of the moment a transition is due, at 60 frames per
 * second. The last two tests bring controllers of their own, to swap at run time and to follow
 * state behaviours.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/testing/harness.h"
#include "tests/engine/anim/anim_test_support.h"

using engine::Animator;

namespace {

// Exit times are fractions of the clip, so 0.5 in "Idle" is 0.5 s and 1 in "A" is also 0.5 s.
// "Exit" is no state in the list but leads back to the default one. "B" and "D" have no
// transitions of their own, so once there only "anyState" leads out. The order of the transitions
// in "Idle" counts when several are due.
const char* kMachine = R"({
  "parameters": [{"name": "b_go", "type": "bool"}, {"name": "i_mode", "type": "int"},
                 {"name": "t_go", "type": "trigger"}, {"name": "f_speed", "type": "float"},
                 {"name": "t_die", "type": "trigger"}, {"name": "i_keep", "type": "int", "default": 4}],
  "clips": [{"name": "idle", "length": 1, "loop": true}, {"name": "once", "length": 0.5}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "idle", "transitions": [
      {"to": "A", "conditions": [{"parameter": "b_go", "mode": "if"}]},
      {"to": "B", "conditions": [{"parameter": "i_mode", "mode": "equals", "threshold": 2}]},
      {"to": "C", "conditions": [{"parameter": "t_go", "mode": "if"}], "hasExitTime": true, "exitTime": 0.5},
      {"to": "D", "conditions": [{"parameter": "f_speed", "mode": "greater", "threshold": 0.5}]}]},
    {"name": "A", "clip": "once", "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "B", "clip": "idle"},
    {"name": "C", "clip": "once", "transitions": [{"to": "Exit", "hasExitTime": true, "exitTime": 1}]},
    {"name": "D", "clip": "idle"},
    {"name": "Dead", "clip": "once"}],
  "anyState": [{"to": "Dead", "conditions": [{"parameter": "t_die", "mode": "if"}]}]
})";

class AnimatorStates : public ::testing::Test {
  protected:
    AnimatorStates() {
        h.NewScene();
        a = animtest::MakeAnimated("soldier", animtest::Controller(kMachine));
    }
    engine::testing::Harness h;
    Animator* a = nullptr;
};

TEST_F(AnimatorStates, TransitionsFollowConditionsAndExitTimes) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> setup;
        int frames;  // at 60 per second
        const char* state;
    };
    // Both exit times fall at frame 30: half of the 1 s idle clip, and the whole of the 0.5 s
    // clip. Counts of 20 and 29 stay before it, and 31 leaves one frame to spare. Where nothing
    // should happen, 5 frames give a wrong transition time to show up.
    const Case cases[] = {
        {"bool set", [](Animator& x) { x.SetBool("b_go", true); }, 1, "A"},
        {"int other value", [](Animator& x) { x.SetInteger("i_mode", 1); }, 5, "Idle"},
        {"int equal", [](Animator& x) { x.SetInteger("i_mode", 2); }, 1, "B"},
        {"float below", [](Animator& x) { x.SetFloat("f_speed", 0.4f); }, 5, "Idle"},
        {"float above", [](Animator& x) { x.SetFloat("f_speed", 0.6f); }, 1, "D"},
        {"trigger before exit time", [](Animator& x) { x.SetTrigger("t_go"); }, 20, "Idle"},
        {"trigger at exit time", [](Animator& x) { x.SetTrigger("t_go"); }, 31, "C"},
        {"exit time alone, before", [](Animator& x) { x.Play("A"); }, 29, "A"},
        {"exit time alone, after", [](Animator& x) { x.Play("A"); }, 31, "Idle"},
        {"exit returns to default", [](Animator& x) { x.Play("C"); }, 31, "Idle"},
        {"any state",
         [](Animator& x) {
             // Starts from a state without transitions, so "Dead" can only be reached through
             // "anyState".
             x.Play("B");
             x.SetTrigger("t_die");
         },
         1, "Dead"},
    };
    for (const Case& c : cases) {
        // Setting the same controller again is a full restart, without which a parameter from one
        // case would fire in the next.
        a->SetController(a->controller());  // fresh state and parameters
        ASSERT_EQ(a->currentStateName(), "Idle") << c.what;
        c.setup(*a);
        h.StepFrames(c.frames);
        EXPECT_EQ(a->currentStateName(), c.state) << c.what;
    }
}

TEST_F(AnimatorStates, TriggerIsConsumedByTheTransitionItFiresOnce) {
    a->SetTrigger("t_go");
    // A trigger reads as true while it waits to be used.
    EXPECT_TRUE(a->GetBool("t_go"));
    h.StepFrames(31);
    ASSERT_EQ(a->currentStateName(), "C");
    EXPECT_FALSE(a->GetBool("t_go"));
    h.StepFrames(31);  // C ends and goes back to Idle
    ASSERT_EQ(a->currentStateName(), "Idle");
    // 120 frames are 2 s, so the idle clip passes its exit point at 0.5 twice.
    h.StepFrames(120);  // two more passes of the exit point: nothing left to fire it
    EXPECT_EQ(a->currentStateName(), "Idle");

    // Reset before the exit point: never fires.
    a->SetTrigger("t_go");
    a->ResetTrigger("t_go");
    // 70 frames are longer than one pass of the clip, so the exit point is certainly crossed.
    h.StepFrames(70);
    EXPECT_EQ(a->currentStateName(), "Idle");

    // Unused by the current state, a trigger waits.
    a->Play("B");
    // "B" has no transition that asks for this trigger, so nothing uses it up.
    a->SetTrigger("t_go");
    h.StepFrames(10);
    EXPECT_TRUE(a->GetBool("t_go"));
}

TEST_F(AnimatorStates, AnyStateTransitionDoesNotRestartItsOwnStateUnlessAllowed) {
    a->SetTrigger("t_die");
    h.StepFrames(1);
    ASSERT_EQ(a->currentStateName(), "Dead");
    // Moves well into the 0.5 s clip, to about 0.2 of its length, so that a restart would show as
    // a smaller time below.
    h.StepFrames(6);
    const float t = a->normalizedTime();
    a->SetTrigger("t_die");
    h.StepFrames(1);
    EXPECT_EQ(a->currentStateName(), "Dead");
    EXPECT_GT(a->normalizedTime(), t);  // not restarted
    EXPECT_TRUE(a->GetBool("t_die"));   // and not consumed
}

TEST_F(AnimatorStates, PlayCrossFadeAndStateQueries) {
    // The second argument is a fraction of the clip. This clip is 1 s long, so the steps below add
    // the same amount in seconds and in passes: 0.25 + 0.5 = 0.75.
    EXPECT_TRUE(a->Play("B", 0.25f));
    EXPECT_EQ(a->currentStateName(), "B");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(a->currentLength(), 1.0f);
    a->Step(0.5f);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);
    a->Step(0.5f);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.25f);  // keeps counting passes

    // An unknown name is refused and leaves the playing state alone.
    EXPECT_FALSE(a->Play("Nowhere"));
    EXPECT_TRUE(h.log().Contains("state \"Nowhere\" does not exist"));
    EXPECT_EQ(a->currentStateName(), "B");

    ASSERT_TRUE(a->CrossFade("D", 0.2f));
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->nextStateName(), "D");
    // Halfway through the fade the current state is still the old one; the new name takes over
    // when the fade is done. The next step brings the total to 0.21, just past 0.2.
    a->Step(0.1f);
    EXPECT_EQ(a->currentStateName(), "B");
    a->Step(0.11f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->currentStateName(), "D");
}

TEST_F(AnimatorStates, ParametersRejectUnknownNamesAndWrongTypes) {
    EXPECT_EQ(a->GetInteger("i_keep"), 4);
    // A write of the wrong type is dropped and not converted, so the value stays at its default of
    // 4.
    a->SetFloat("i_keep", 3.0f);
    a->SetInteger("nothing", 1);
    a->SetInteger("nothing", 2);
    EXPECT_EQ(a->GetInteger("i_keep"), 4);
    EXPECT_EQ(a->GetInteger("nothing"), 0);
    EXPECT_TRUE(h.log().Contains("parameter \"i_keep\" is not a float"));
    EXPECT_TRUE(h.log().Contains("parameter \"nothing\" does not exist"));
    int mentions = 0;
    // The missing name was written twice and read once, yet a single line may mention it.
    // Otherwise a call made each frame would flood the log.
    for (const auto& line : h.log().Lines())
        mentions += line.text.find("\"nothing\"") != std::string::npos;
    EXPECT_EQ(mentions, 1);  // warned once
}

TEST_F(AnimatorStates, SpeedZeroFreezesTimeEventsAndTransitions) {
    a->SetSpeed(0.0f);
    a->SetBool("b_go", true);
    a->Play("Idle", 0.1f);
    a->SetTrigger("t_go");
    // At normal speed the bool alone would lead to "A" on the first frame. Time stays at the 0.1
    // given to Play.
    h.StepFrames(120);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.1f);
    a->SetSpeed(1.0f);
    h.StepFrames(1);
    EXPECT_EQ(a->currentStateName(), "A");  // the bool wins: it comes first
}

TEST_F(AnimatorStates, DisabledAnimatorHoldsAndReactivatedObjectRestarts) {
    // No transition leads out of "B" here, so a change of state could only come from the toggles
    // below.
    a->Play("B");
    a->SetInteger("i_keep", 9);
    h.StepFrames(30);
    const float t = a->normalizedTime();
    a->SetEnabled(false);
    h.StepFrames(30);
    EXPECT_FLOAT_EQ(a->normalizedTime(), t);
    a->SetEnabled(true);
    h.StepFrames(1);
    EXPECT_EQ(a->currentStateName(), "B");  // a component toggle keeps the state
    EXPECT_GT(a->normalizedTime(), t);

    a->gameObject()->SetActive(false);
    // Unlike the component toggle, this starts over: the default state plays again and the
    // parameter falls from 9 to its default of 4.
    a->gameObject()->SetActive(true);  // as a pooled object coming back
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(a->GetInteger("i_keep"), 4);
}

TEST_F(AnimatorStates, ControllerSwappedAtRunTimeStartsItsDefaultState) {
    // "Run" is listed second, so reaching it shows that the named default state wins over the
    // first in the list.
    auto other = animtest::Controller(R"({
      "parameters": [{"name": "i_x", "type": "int", "default": 7}],
      "clips": [{"name": "run", "length": 1, "loop": true,
                 "events": [{"time": 0.5, "function": "Ev", "parameter": "two"}]}],
      "defaultState": "Run",
      "states": [{"name": "Walk"}, {"name": "Run", "clip": "run"}]})",
                                      "other");
    a->SetBool("b_go", true);
    a->SetController(other);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_EQ(a->GetInteger("i_x"), 7);
    EXPECT_FALSE(a->HasParameter("b_go"));
    // One whole pass crosses the event at 0.5 once.
    a->Step(1.0f);
    EXPECT_EQ(a->GetComponent<animtest::EventSink>()->heard, std::vector<std::string>{"Ev:two"});

    // A failed load does not keep the old controller: the animator is left without one, and its
    // state name is empty.
    EXPECT_FALSE(a->SetController(std::string("Entities/Animation/missing")));
    EXPECT_EQ(a->controller(), nullptr);
    EXPECT_EQ(a->currentStateName(), "");
    h.StepFrames(2);  // no controller: nothing happens, nothing breaks
}

TEST_F(AnimatorStates, StateBehavioursGetHooksAndTheirOwnFields) {
    // No default state is named, so the first, "Fly", is used. The value 0.8 replaces the field's
    // own default of 0.5.
    auto c = animtest::Controller(R"({
      "parameters": [{"name": "f_random", "type": "float"}, {"name": "t_next", "type": "trigger"}],
      "states": [{"name": "Fly", "behaviours": [{"type": "FlightPick", "value": 0.8}],
                  "transitions": [{"to": "Land", "conditions": [{"parameter": "t_next", "mode": "if"}],
                                   "duration": 0.1}]},
                 {"name": "Land"}]})");
    Animator* x = animtest::MakeAnimated("n1", c);
    Animator* y = animtest::MakeAnimated("n2", c);
    auto* bx = x->GetBehaviour<animtest::FlightPick>();
    ASSERT_NE(bx, nullptr);
    // The controller is shared, but each animator has its own behaviour object, so counters and
    // fields do not mix.
    EXPECT_NE(bx, y->GetBehaviour<animtest::FlightPick>());
    // The enter hook has run before any frame, as soon as the controller was set, and has already
    // written 0.8 to the parameter.
    EXPECT_EQ(bx->enters, 1);
    EXPECT_FLOAT_EQ(x->GetFloat("f_random"), 0.8f);
    h.StepFrames(3);
    EXPECT_EQ(bx->updates, 3);
    x->SetTrigger("t_next");
    h.StepFrames(1);  // blending out still updates
    EXPECT_EQ(bx->exits, 0);
    // The blend lasts 0.1 s, about 6 frames, so 10 are enough to end it. The exit hook runs at the
    // end of the blend, not at its start.
    h.StepFrames(10);
    EXPECT_EQ(bx->exits, 1);
    EXPECT_EQ(x->currentStateName(), "Land");
    // The trigger was set on the first animator only, so the second is still in "Fly".
    EXPECT_EQ(y->GetBehaviour<animtest::FlightPick>()->exits, 0);
}

}  // namespace
