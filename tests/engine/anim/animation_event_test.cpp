/*
 * Checks when animation events fire, in what order and how often, also when a handler changes the
 * thing that is playing. Clips come from one JSON text; an animator steps through them and its
 * EventSink records each call in order, so a test compares the recorded list with the crossings it
 * expects. Most tests step the animator directly to choose the exact time span, and one goes
 * through harness frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/testing/harness.h"
#include "tests/engine/anim/anim_test_support.h"

using animtest::EventSink;
using engine::Animator;
using Heard = std::vector<std::string>;

namespace {

// The events of "loop" are listed out of time order, so the expected z, a, b, c shows that they
// are sorted by time. "Nobody" names a method the EventSink does not register.
const char* kClips = R"({
  "clips": [
    {"name": "loop", "length": 1, "loop": true, "events": [
      {"time": 0.75, "function": "Ev", "parameter": "c"}, {"time": 0.25, "function": "Ev", "parameter": "a"},
      {"time": 0, "function": "Ev", "parameter": "z"}, {"time": 0.5, "function": "Ev", "parameter": "b"}]},
    {"name": "once", "length": 0.5, "events": [
      {"time": 0, "function": "Ev", "parameter": "start"}, {"time": 0.5, "function": "Ev", "parameter": "end"},
      {"time": 0.5, "function": "Nobody"}]}],
  "states": [{"name": "Loop", "clip": "loop"}, {"name": "Once", "clip": "once"}]
})";

class AnimationEvents : public ::testing::Test {
  protected:
    AnimationEvents() {
        h.NewScene();
        controller = animtest::Controller(kClips);
        a = animtest::MakeAnimated("gun", controller);
    }
    // Without an argument this reads the sink of the fixture's own animator. It returns a
    // reference, so a test can clear the record between steps.
    Heard& heard(Animator* x = nullptr) { return (x ? x : a)->GetComponent<EventSink>()->heard; }
    engine::testing::Harness h;
    std::shared_ptr<engine::AnimatorController> controller;
    Animator* a = nullptr;
};

TEST_F(AnimationEvents, EachCrossingFiresOnceInOrderAlsoInOneLongFrame) {
    // Two passes give 8 events and the third adds those at 2.0, 2.25 and 2.5, which makes 11. The
    // one at 2.75 waits: the step to 2.7 misses it and the step to 2.8 crosses it.
    a->Step(2.6f);  // 0 → 2.6: two whole passes and most of a third
    EXPECT_EQ(heard(), (Heard{"Ev:z", "Ev:a", "Ev:b", "Ev:c", "Ev:z", "Ev:a", "Ev:b", "Ev:c",
                              "Ev:z", "Ev:a", "Ev:b"}));
    heard().clear();
    a->Step(0.1f);
    EXPECT_TRUE(heard().empty());
    a->Step(0.1f);
    EXPECT_EQ(heard(), Heard{"Ev:c"});
}

TEST_F(AnimationEvents, FramesAtSixtyHertzFireEachEventOncePerPass) {
    // Sixty frames end at the loop point. The event at time 0 of the next pass is not due yet, so
    // there are 4 entries and not 5.
    h.StepFrames(60);
    EXPECT_EQ(heard(), (Heard{"Ev:z", "Ev:a", "Ev:b", "Ev:c"}));
    h.StepFrames(60);
    EXPECT_EQ(heard().size(), 8u);
}

TEST_F(AnimationEvents, OneShotClipFiresItsStartAndEndOnce) {
    a->Play("Once");
    a->Step(0.1f);
    EXPECT_EQ(heard(), Heard{"Ev:start"});
    // Runs past the end at 0.5, and the next step stays there: an end event must not repeat while
    // the clip is held.
    a->Step(1.0f);
    a->Step(1.0f);
    EXPECT_EQ(heard(), (Heard{"Ev:start", "Ev:end"}));
    EXPECT_TRUE(h.log().Contains("animation event \"Nobody\" of clip \"once\" has no receiver"));
    a->Play("Once");  // restarting plays them again
    a->Step(0.6f);
    EXPECT_EQ(heard().size(), 4u);
}

TEST_F(AnimationEvents, EventAddedAtRunTimeReachesEveryAnimatorOfTheClip) {
    Animator* b = animtest::MakeAnimated("gun2", controller);
    auto clip = controller->FindClip("loop");
    ASSERT_TRUE(clip);
    EXPECT_EQ(controller->FindClip("nothing"), nullptr);
    // The event goes into the clip, which both animators share through the controller, so one call
    // reaches both. A step of 0.2 crosses 0 and 0.1 but not 0.25.
    const uint64_t id = clip->AddEvent({0.1f, "Shot", {}});
    EXPECT_TRUE(clip->HasEvent(id));
    a->Step(0.2f);
    b->Step(0.2f);
    EXPECT_EQ(heard(a), (Heard{"Ev:z", "Shot"}));
    EXPECT_EQ(heard(b), (Heard{"Ev:z", "Shot"}));

    EXPECT_EQ(
        clip->RemoveEvents([](const engine::AnimationEvent& e) { return e.function == "Shot"; }),
        1);
    // From 0.2 to 1.2 the step passes 1.1, where "Shot" would have fired again had it not been
    // removed.
    a->Step(1.0f);
    b->Step(1.0f);
    EXPECT_EQ(std::count(heard(a).begin(), heard(a).end(), "Shot"), 1);
    EXPECT_EQ(std::count(heard(b).begin(), heard(b).end(), "Shot"), 1);
}

TEST_F(AnimationEvents, HandlerRemovingItsOwnEventStopsLaterCrossingsInTheSameStep) {
    auto clip = controller->FindClip("loop");
    clip->AddEvent({0.6f, "Ev", std::string("key")});
    a->GetComponent<EventSink>()->onEv = [&](const std::string& s) {
        if (s == "key") {
            // Must run once only: a second call would find nothing to remove and return 0.
            EXPECT_EQ(clip->RemoveEventsWithParameter("key"), 1);
        }
    };
    a->Step(2.9f);  // crosses 0.6 three times
    EXPECT_EQ(std::count(heard().begin(), heard().end(), "Ev:key"), 1);
    EXPECT_EQ(heard().back(), "Ev:c");  // the other events went on
}

TEST_F(AnimationEvents, HandlerChangingStateStopsTheOldStatesEvents) {
    a->GetComponent<EventSink>()->onEv = [&](const std::string& s) {
        if (s == "a") a->Play("Once", 0.5f);
    };
    // Without the change of state, b at 0.5 and c at 0.75 would follow. The rest of the step does
    // not fire "end" of the new state either.
    a->Step(0.9f);
    EXPECT_EQ(heard(), (Heard{"Ev:z", "Ev:a"}));
    EXPECT_EQ(a->currentStateName(), "Once");
}

TEST_F(AnimationEvents, HandlerSwappingTheControllerOrDestroyingTheObjectIsSafe) {
    auto other = animtest::Controller(R"({"states": [{"name": "Rest"}]})", "other");
    a->GetComponent<EventSink>()->onEv = [&](const std::string& s) {
        if (s == "a") a->SetController(other);
    };
    controller.reset();  // the animator holds the only reference: swapping frees the clip
    a->Step(2.6f);
    EXPECT_EQ(heard(), (Heard{"Ev:z", "Ev:a"}));
    EXPECT_EQ(a->currentStateName(), "Rest");

    Animator* b = animtest::MakeAnimated("gun2", animtest::Controller(kClips));
    engine::Ref<Animator> alive(b);
    b->GetComponent<EventSink>()->onEv = [&](const std::string&) {
        // Destroys the animator from inside its own Step at the first event, so Step must not
        // touch the object after the handler returns. The Ref turns false once the object is gone.
        engine::DestroyImmediate(b->gameObject());
    };
    b->Step(2.6f);
    EXPECT_FALSE(alive);
}

TEST_F(AnimationEvents, EventTimesOutsideTheClipAreKeptAtItsEdge) {
    auto clip = controller->FindClip("once");
    clip->AddEvent({5.0f, "Ev", std::string("late")});
    EXPECT_TRUE(h.log().Contains("lies outside clip \"once\""));
    // 5.0 becomes 0.5, the clip's length. Being last in the list also shows that it is placed
    // after the events already at 0.5.
    EXPECT_FLOAT_EQ(clip->events().back().time, 0.5f);
    a->Play("Once");
    a->Step(0.5f);
    EXPECT_EQ(heard().back(), "Ev:late");
}

}  // namespace
