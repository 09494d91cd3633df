/*
 * Plays composed timelines frame by frame in a test engine and reads three floats and a list of
 * event names to see what ran and when. Each test builds a sequence from child tweens, gaps and
 * callbacks, then steps a fixed number of frames and compares the values with the place the
 * timeline should have reached. A sequence has to be complete before its first frame, and a child
 * belongs to it from the moment it is added. Later tests cover looping, nesting, killing,
 * destroyed targets and refused children.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
namespace tweens = engine::tweens;

namespace {

// Eight frames make one second. 0.125 is exact in binary, so sums of frames meet marks such as
// 0.25 and 0.5 without rounding, and exact comparisons are possible.
engine::testing::HarnessOptions EighthSeconds() {
    engine::testing::HarnessOptions o;
    o.frameStep = 0.125f;
    return o;
}

class Sequences : public ::testing::Test {
  protected:
    Sequences() : h(EighthSeconds()) { h.NewScene(); }
    // Linear from the value's current reading to `end`.
    Tween Lin(float& v, float end, float duration) {
        // Both functions hold a reference to v, so the float must live as long as the tween can
        // run.
        return tweens::To([&v] { return v; }, [&v](float n) { v = n; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // The text is captured by value because the callback runs long after this call has returned.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
    engine::testing::Harness h;
    float a = 0, b = 0, c = 0;
    std::vector<std::string> events;
};

TEST_F(Sequences, AppendJoinIntervalInsertAndCallbacks) {
    Sequence s = tweens::NewSequence()
                     .Append(Lin(a, 1.0f, 0.5f))
                     .Join(Lin(b, 2.0f, 0.5f))
                     .AppendInterval(0.25f)
                     .Append(Lin(c, 4.0f, 0.5f))
                     .InsertCallback(0.25f, Note("quarter"))
                     .AppendCallback(Note("end"))
                     .OnComplete(Note("complete"));
    // 0.5 for a, 0.25 for the gap and 0.5 for c. The joined b shares the time of a, and the
    // callbacks take none.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    h.StepFrames(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"quarter"});
    h.StepFrames(3);  // 0.625 s: a and b done, the interval runs
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    c = 2.0f;  // c starts from the value it has when its turn comes
    EXPECT_FLOAT_EQ(c, 2.0f);
    // c runs from 0.75 to 1.25, so at 1.0 it is halfway from 2 to 4. A start value read while
    // building would have been 0 and given 2 here.
    h.StepFrames(3);  // 1.0 s
    EXPECT_FLOAT_EQ(c, 3.0f);
    h.StepFrames(2);
    EXPECT_EQ(c, 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"quarter", "end", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, InsertAndPrependPlaceByPosition) {
    Sequence s = tweens::NewSequence();
    s.Append(Lin(a, 1.0f, 0.5f));
    s.Prepend(Lin(b, 1.0f, 0.25f));  // b first, a moves to 0.25
    s.PrependInterval(0.25f);        // everything 0.25 later
    // Added last, so neither shift moves it. The timeline is now c from 0 to 0.25, b from 0.25 to
    // 0.5 and a from 0.5 to 1.0.
    s.Insert(0.0f, Lin(c, 1.0f, 0.25f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    h.StepFrames(2);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(b, 0.0f);
    h.StepFrames(2);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(a, 0.0f);
    // Six frames are 0.75 s, halfway through a.
    h.StepFrames(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(Sequences, RestartLoopsRewindAndRepeatCallbacks) {
    int starts = 0, childCompletes = 0;
    tweens::NewSequence()
        .AppendCallback([&] { ++starts; })
        .Append(Lin(a, 1.0f, 0.5f).OnComplete([&] { ++childCompletes; }))
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete(Note("loop"));
    h.StepFrames(1);
    EXPECT_EQ(starts, 1);
    h.StepFrames(5);  // 0.75 s: second loop, halfway back through
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(childCompletes, 1);
    EXPECT_FLOAT_EQ(a, 0.5f);
    // Sixteen frames are 2 s, past the end at 1.5 s, so the counts also show that nothing fires
    // after the last loop.
    h.StepFrames(10);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(childCompletes, 3);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"loop", "loop", "loop"}));
}

TEST_F(Sequences, YoyoRunsTheTimelineBackwards) {
    tweens::NewSequence()
        .Append(Lin(a, 1.0f, 0.5f))
        .Append(Lin(b, 1.0f, 0.5f))
        .InsertCallback(0.5f, Note("middle"))
        .SetLoops(2, LoopType::Yoyo);
    h.StepFrames(8);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    // 0.25 s into the way back stands for 0.75 on the timeline, which is the middle of b; a is not
    // reached before 0.5.
    h.StepFrames(2);  // 1.25 s: b runs back first
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(a, 1.0f);
    h.StepFrames(4);  // 1.75 s
    EXPECT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    h.StepFrames(4);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"middle", "middle"}));  // once each way
}

TEST_F(Sequences, NestedSequencesAndChildDelays) {
    Sequence inner =
        tweens::NewSequence().Append(Lin(b, 1.0f, 0.25f)).AppendCallback(Note("inner"));
    // The delay of a child takes up room in the sequence: a moves from 0.25 to 0.5, and the inner
    // sequence runs from 0.5 to 0.75.
    tweens::NewSequence()
        .Append(Lin(a, 1.0f, 0.25f).SetDelay(0.25f))
        .Append(inner)
        .OnComplete(Note("outer"));
    h.StepFrames(2);
    EXPECT_EQ(a, 0.0f);  // still in its delay
    h.StepFrames(2);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    h.StepFrames(2);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(Sequences, KillingASequenceKillsItsChildrenAndIdsFindOnlyTopLevel) {
    Tween child = Lin(a, 1.0f, 1.0f).SetId("child").OnKill(Note("child killed"));
    tweens::NewSequence().Append(child).SetId("seq").OnKill(Note("seq killed"));
    h.StepFrames(2);
    EXPECT_FALSE(tweens::IsTweening("child"));
    // Once added, the child is driven by its sequence and can no longer be found by its own id, so
    // nothing is killed.
    EXPECT_EQ(tweens::Kill("child"), 0);
    EXPECT_TRUE(tweens::IsTweening("seq"));
    EXPECT_EQ(tweens::Kill("seq"), 1);
    EXPECT_FALSE(child.IsActive());
    EXPECT_FLOAT_EQ(a, 0.25f);
    // The child dies with its parent, but its own OnKill is not called.
    EXPECT_EQ(events, std::vector<std::string>{"seq killed"});
    h.StepFrames(4);
    EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(Sequences, CompletingASequenceRunsEveryChildToItsEnd) {
    Sequence s = tweens::NewSequence()
                     .Append(Lin(a, 1.0f, 0.5f))
                     .Append(Lin(b, 2.0f, 0.5f))
                     .AppendCallback(Note("end"));
    h.StepFrames(1);
    // Only 0.125 s have passed, so b has not begun. Completing still takes it to its end and runs
    // the callback behind it.
    s.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(events, std::vector<std::string>{"end"});
}

TEST_F(Sequences, AChildWhoseTargetIsDestroyedIsSkipped) {
    auto* go = engine::GameObject::Create("m");
    tweens::NewSequence()
        .Append(tweens::LocalMoveY(go->transform(), 5.0f, 0.5f))
        .Join(Lin(a, 1.0f, 0.5f))
        .Append(Lin(b, 1.0f, 0.25f))
        .OnComplete(Note("complete"));
    h.StepFrames(1);
    engine::Destroy(go);
    // Nine frames in all are 1.125 s, longer than the 0.75 s of the timeline. Losing one child
    // must neither stop the others nor hold back the completion.
    h.StepFrames(8);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
}

TEST_F(Sequences, BuiltBeforeItStartsAndOnlyFromFreshTweens) {
    Tween running = Lin(c, 1.0f, 1.0f);
    // One frame is enough to make the tween a started one, which a sequence no longer accepts.
    h.StepFrames(1);
    Sequence s = tweens::NewSequence().Append(running);
    EXPECT_TRUE(h.log().Contains("before it starts"));
    EXPECT_TRUE(running.IsActive());  // left running on its own
    Tween once = Lin(a, 1.0f, 0.25f);
    s.Append(once);
    tweens::NewSequence().Append(once);  // already in a sequence
    s.Append(s);                         // not itself
    h.StepFrames(1);
    // The frame above started s, so its timeline is closed to new children.
    s.Append(Lin(b, 1.0f, 0.25f));
    EXPECT_TRUE(h.log().Contains("once it has started"));
    Tween endless = Lin(b, 1.0f, 0.25f).SetLoops(-1);
    tweens::NewSequence().Append(endless);
    EXPECT_TRUE(h.log().Contains("endless loops"));
    // The two tweens on b were refused by their sequences but run on their own, which is how b
    // still gets to 1.
    h.StepFrames(4);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(Sequences, CallbacksOnlyRunOnceAtTheStart) {
    int calls = 0;
    Sequence s =
        tweens::NewSequence().AppendCallback([&] { ++calls; }).InsertCallback(0, [&] { ++calls; });
    h.StepFrames(3);
    // Two callbacks, one call each: a timeline of no length must not fire again on the second and
    // third frame.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
