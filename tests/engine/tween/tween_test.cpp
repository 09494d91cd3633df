/*
 * Drives single tweens through a test engine with a fixed frame length and compares values,
 * callback order and handle state after a counted number of frames. Most tests animate one float
 * of the fixture, which is read when a tween starts and written on each step, so a test can change
 * it in between or count the writes. Tweens are reached through a handle or by id, and both must
 * cope with tweens that have ended. The last test leaves the engine out and calls a manager
 * directly, with BeginFrame before each Update.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;
namespace tweens = engine::tweens;

namespace {

// Frames of 1/8 s: exact in binary, so elapsed times land exactly on the marks.
engine::testing::HarnessOptions EighthSeconds() {
    // Eight frames make one second, so a tween of length 1 is halfway after four.
    engine::testing::HarnessOptions o;
    o.frameStep = 0.125f;
    return o;
}

class Tweens : public ::testing::Test {
  protected:
    Tweens() : h(EighthSeconds()) { h.NewScene(); }
    // A float with a getter and a setter that counts its writes.
    Tween ToX(float end, float duration) {
        // The getter reads the member at the time of the call, so a test can assign x before the
        // tween starts and have it begin from there.
        return tweens::To([this] { return x; },
                          [this](float v) {
                              x = v;
                              // The count tells a tween that writes the same value again from one
                              // that does not write at all.
                              ++writes;
                          },
                          end, duration);
    }
    engine::testing::Harness h;
    float x = 0;
    int writes = 0;
    std::vector<std::string> events;
};

TEST_F(Tweens, EveryEaseEndsExactlyOnTheEndValue) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        SCOPED_TRACE(engine::EaseName(static_cast<Ease>(i)));
        // 0.1 and 0.7 have no exact binary form, so start plus difference may round to a neighbour
        // of 0.7. The exact comparison below demands the end value itself.
        x = 0.1f;
        int completed = 0;
        Tween t = ToX(0.7f, 1.0f).SetEase(static_cast<Ease>(i)).OnComplete([&] { ++completed; });
        h.StepFrames(4);
        EXPECT_TRUE(t.IsActive());
        h.StepFrames(4);
        EXPECT_EQ(x, 0.7f);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(Tweens, FollowsTheCurveOverTime) {
    ToX(10.0f, 1.0f).SetEase(Ease::Linear);
    h.StepFrames(1);  // made between frames: the first frame already moves it
    EXPECT_FLOAT_EQ(x, 1.25f);
    h.StepFrames(3);
    EXPECT_FLOAT_EQ(x, 5.0f);
    // Without this the linear tween would go on writing x beside the next one.
    tweens::KillAll();
    x = 0;
    ToX(1.0f, 1.0f).SetEase(Ease::InQuad);
    h.StepFrames(4);
    EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST_F(Tweens, DefaultEaseIsOutQuad) {
    ToX(1.0f, 1.0f);
    h.StepFrames(4);
    // OutQuad at half time: 1 - 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST_F(Tweens, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    ToX(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        events.push_back("start");
    });
    h.StepFrames(3);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(events.empty());
    x = 6.0f;  // changed during the delay: the tween starts from here
    // The fourth frame ends the 0.5 s delay exactly, with no time left over: the tween starts, and
    // x stays at its start value.
    h.StepFrames(1);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(x, 6.0f);
    h.StepFrames(4);
    // Half of the way from 6 to 10. A start value read at creation would have given 5.
    EXPECT_FLOAT_EQ(x, 8.0f);
    h.StepFrames(4);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(Tweens, RealTimeRunsUnderTimeScaleZeroGameTimeStandsStill) {
    float game = 0, real = 0;
    tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { game = v; }).SetEase(Ease::Linear);
    tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
    engine::Time::SetTimeScale(0.0f);
    // Eight frames are one second of real time and no game time at all.
    h.StepFrames(8);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(real, 1.0f);
    engine::Time::SetTimeScale(0.5f);
    // Four frames at half speed give 0.25 s of game time; the six at full speed below add the
    // missing 0.75 s.
    h.StepFrames(4);
    EXPECT_FLOAT_EQ(game, 0.25f);
    engine::Time::SetTimeScale(1.0f);
    h.StepFrames(6);
    EXPECT_EQ(game, 1.0f);
}

TEST_F(Tweens, LoopsRestartYoyoIncrementalAndEndless) {
    // Each frame moves the value by 1. Yoyo after 14 frames is 6 frames into its way back, 8 - 6 =
    // 2. Incremental after 20 has two whole loops behind it and half of the third, 16 + 4 = 20.
    // The endless row plays 50 loops and 2 frames more, which gives 2.
    struct Case {
        LoopType type;
        int loops;
        int frames;
        float value;
        bool active;
    };
    // 1 s loops from 0 to 8, linear; 8 frames per loop.
    const Case cases[] = {
        {LoopType::Restart, 2, 12, 4.0f, true},
        {LoopType::Restart, 2, 16, 8.0f, false},
        {LoopType::Yoyo, 2, 12, 4.0f, true},
        {LoopType::Yoyo, 2, 14, 2.0f, true},
        {LoopType::Yoyo, 2, 16, 0.0f, false},
        {LoopType::Yoyo, 3, 24, 8.0f, false},
        {LoopType::Incremental, 3, 20, 20.0f, true},
        {LoopType::Incremental, 3, 24, 24.0f, false},
        {LoopType::Restart, -1, 8 * 50 + 2, 2.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " x" + std::to_string(c.loops) +
                     " after " + std::to_string(c.frames));
        // The rows share x, and some leave their tween running, so it has to go before the next
        // row starts.
        tweens::KillAll();
        x = 0;
        Tween t = ToX(8.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        h.StepFrames(c.frames);
        EXPECT_FLOAT_EQ(x, c.value);
        EXPECT_EQ(t.IsActive(), c.active);
    }
}

TEST_F(Tweens, StepCompleteOncePerLoopThenComplete) {
    ToX(1.0f, 0.5f)
        .SetLoops(3, LoopType::Yoyo)
        .OnStepComplete([&] { events.push_back("step"); })
        .OnComplete([&] { events.push_back("complete"); })
        .OnKill([&] { events.push_back("kill"); });
    // Twenty frames are 2.5 s, well past the end at 1.5 s, so a repeated callback would show up in
    // the list.
    h.StepFrames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"step", "step", "step", "complete", "kill"}));
    EXPECT_EQ(x, 1.0f);  // odd number of yoyo loops ends on the end value
}

TEST_F(Tweens, CallbacksInOrderAndUpdateEveryStep) {
    int updates = 0;
    ToX(1.0f, 0.5f)
        .OnStart([&] { events.push_back("start"); })
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { events.push_back("complete"); })
        .OnKill([&] { events.push_back("kill"); });
    h.StepFrames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "kill"}));
    // 0.5 s takes four frames. The last step updates like the others and completes as well,
    // without a second write, and the six frames after it add nothing.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(writes, 4);
}

TEST_F(Tweens, KillByIdOptionallyCompleting) {
    float a = 0, b = 0, c = 0;
    engine::GameObject* owner = engine::GameObject::Create("owner");
    // The id may be a text or an object; both kinds go through the same calls below. The float is
    // captured by reference, so each tween moves its own variable.
    auto make = [&](float& v, engine::TweenId id) {
        return tweens::Value(0.0f, 1.0f, 1.0f, [&v](float n) { v = n; })
            .SetEase(Ease::Linear)
            .SetId(std::move(id))
            .OnComplete([&] { events.push_back("complete"); })
            .OnKill([&] { events.push_back("kill"); });
    };
    make(a, "Group_Sight");
    make(b, owner);
    make(c, "Other");
    h.StepFrames(2);
    EXPECT_TRUE(tweens::IsTweening("Group_Sight"));
    EXPECT_TRUE(tweens::IsTweening(owner));
    EXPECT_FALSE(tweens::IsTweening("Nobody"));
    // An empty id matches nothing, not even tweens that were given no id.
    EXPECT_FALSE(tweens::IsTweening(engine::TweenId()));

    // A std::string finds what a literal named: text ids are compared by content.
    EXPECT_EQ(tweens::Kill(std::string("Group_Sight")), 1);
    EXPECT_FLOAT_EQ(a, 0.25f);  // left where it was
    EXPECT_EQ(events, std::vector<std::string>{"kill"});
    // Asking for completion runs OnComplete before OnKill, where the plain kill above ran OnKill
    // alone.
    EXPECT_EQ(tweens::Kill(owner, true), 1);
    EXPECT_EQ(b, 1.0f);  // jumped to the end
    EXPECT_EQ(events, (std::vector<std::string>{"kill", "complete", "kill"}));
    // The tween is already gone, so the count of killed tweens is 0 and no callback runs again.
    EXPECT_EQ(tweens::Kill("Group_Sight"), 0);
    EXPECT_EQ(tweens::Kill(engine::TweenId()), 0);
    EXPECT_FALSE(tweens::IsTweening("Group_Sight"));
    EXPECT_TRUE(tweens::IsTweening("Other"));
    h.StepFrames(10);
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(tweens::IsTweening("Other"));
}

TEST_F(Tweens, AnObjectIdIsTheObjectWhateverPointerTypeNamesIt) {
    auto* go = engine::GameObject::Create("g");
    // A pointer to a base class need not hold the same address as one to the full object, so an id
    // has to stand for the object and not for the raw pointer it was made from.
    const engine::Object* base = go;
    ToX(1.0f, 1.0f).SetId(go);
    EXPECT_TRUE(tweens::IsTweening(base));
    // The transform belongs to the object but is another object, and the object's name is no id
    // either.
    EXPECT_FALSE(tweens::IsTweening(go->transform()));
    EXPECT_FALSE(tweens::IsTweening("g"));
}

TEST_F(Tweens, PauseAndPlayByHandleAndById) {
    Tween t = ToX(8.0f, 1.0f).SetEase(Ease::Linear).SetId("p");
    h.StepFrames(2);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Half a second passes while paused. It must not be made up later, so one more frame leads
    // from 2 to 3.
    h.StepFrames(4);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_TRUE(tweens::IsTweening("p"));  // paused still counts
    t.Play();
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_EQ(tweens::Pause("p"), 1);
    h.StepFrames(2);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_EQ(tweens::Play("p"), 1);
    // Three frames were played before; these five complete the eight that the tween needs.
    h.StepFrames(5);
    EXPECT_EQ(x, 8.0f);
}

TEST_F(Tweens, CompleteAndKillThroughTheHandle) {
    Tween t = ToX(5.0f, 2.0f).SetDelay(1.0f).OnComplete([&] { events.push_back("complete"); });
    t.Complete();  // still in its delay: starts and ends at once
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // dead handles do nothing
    t.Pause();
    // A handle whose tween has ended reports no time and ignores commands, so callers may keep it
    // without asking first.
    EXPECT_EQ(t.Elapsed(), 0.0f);

    Tween endless = ToX(0.0f, 1.0f).SetLoops(-1).SetEase(Ease::Linear);
    // 1.25 s, a quarter into the second loop from 5 down to 0.
    h.StepFrames(10);
    endless.Kill(true);  // an endless tween completes at the end of its current loop
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(Tweens, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
    auto* go = engine::GameObject::Create("mover");
    engine::Transform* t = go->transform();
    Tween tw = tweens::LocalMoveY(t, 4.0f, 1.0f)
                   .OnUpdate([&] { events.push_back("update"); })
                   .OnComplete([&] { events.push_back("complete"); })
                   .OnKill([&] { events.push_back("kill"); });
    h.StepFrames(2);
    EXPECT_EQ(events.size(), 2u);
    engine::Destroy(go);
    h.StepFrames(1);  // gone at the end of this frame
    // Cleared only after the frame in which the object goes, because the tween may still update
    // during it. From then on not one callback may come.
    events.clear();
    h.StepFrames(10);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tweens::ActiveCount(), 0);
}

TEST_F(Tweens, TransformShortcutsReachTheirTargets) {
    auto* t = engine::GameObject::Create("t")->transform();
    auto* parent = engine::GameObject::Create("p")->transform();
    // Moves the parent off the origin, so that local and world positions of the child differ.
    parent->SetPosition({10, 0, 0});
    t->SetParent(parent, false);
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalEulerAngles({0, 90, 0});

    tweens::LocalMoveY(t, 1.3f, 0.25f);
    tweens::LocalMoveX(t, 5.0f, 0.5f);  // another axis at the same time
    tweens::LocalRotate(t, Vector3(0, 0, 0), 0.3f);
    tweens::Scale(t, 2.0f, 0.5f);
    // Five frames are 0.625 s, enough for the longest of the four. The rotation lasts 0.3 s, which
    // falls between two frames and must still end on its target.
    h.StepFrames(5);
    // X and y each come from their own tween, and z keeps its 3: a tween of one axis must not
    // write back the others.
    EXPECT_EQ(t->localPosition(), Vector3(5.0f, 1.3f, 3.0f));
    EXPECT_NEAR(engine::QuatAngle(t->localRotation(), engine::Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(t->localScale(), Vector3(2.0f));

    tweens::Move(t, {0, 0, 0}, 0.5f);
    tweens::MoveZ(parent, 7.0f, 0.5f);
    h.StepFrames(4);
    // The child's world position depends on the parent, which moves at the same time, so only the
    // parent is compared.
    EXPECT_NEAR(parent->position().z, 7.0f, 1e-5f);
    EXPECT_EQ(tweens::ActiveCount(), 0);
    // No transform: nothing starts.
    EXPECT_FALSE(tweens::Move(nullptr, {1, 1, 1}, 1.0f).IsActive());
    EXPECT_TRUE(h.log().Contains("needs a live transform"));
}

TEST_F(Tweens, ValuesOfEveryKind) {
    int score = 0;
    engine::Vector2 v2{0, 0};
    engine::Color color = engine::Color::Clear();
    engine::Quaternion q{1, 0, 0, 0};
    std::vector<int> seen;
    tweens::Value(0, 100, 1.0f, [&](int v) {
        score = v;
        seen.push_back(v);
    }).SetEase(Ease::Linear);
    // This one and the colour use the default ease. They are compared only at the end, where the
    // curve makes no difference.
    tweens::To([&] { return v2; }, [&](engine::Vector2 v) { v2 = v; }, engine::Vector2(2, -2),
               1.0f);
    tweens::To([&] { return color; }, [&](engine::Color c) { color = c; }, engine::Color::White(),
               1.0f);
    // 170 degrees is less than half a turn, so the direct way is also the shortest.
    tweens::To([&] { return q; }, [&](engine::Quaternion r) { q = r; },
               engine::QuatFromEuler({0, 170, 0}), 1.0f)
        .SetEase(Ease::Linear);
    h.StepFrames(4);
    EXPECT_EQ(score, 50);
    // Halfway round the shortest way: 85 degrees about y.
    EXPECT_NEAR(engine::QuatAngle(q, engine::QuatFromEuler({0, 85, 0})), 0.0f, 0.01f);
    h.StepFrames(4);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(seen.front(), 13);  // 12.5 rounds away from zero
    EXPECT_EQ(v2, engine::Vector2(2, -2));
    EXPECT_EQ(color, engine::Color::White());
    EXPECT_NEAR(engine::QuatAngle(q, engine::QuatFromEuler({0, 170, 0})), 0.0f, 0.01f);
}

TEST_F(Tweens, FromAndRelative) {
    x = 3.0f;
    ToX(1.0f, 1.0f).From(0.0f).SetEase(Ease::Linear);
    // Without From the value would stay at 3 until the first frame.
    EXPECT_EQ(x, 0.0f);  // applied at once
    h.StepFrames(4);
    EXPECT_FLOAT_EQ(x, 0.5f);
    tweens::KillAll();
    x = 3.0f;
    ToX(2.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
    h.StepFrames(8);
    // A relative end is added to the start value: 3 + 2 = 5.
    EXPECT_EQ(x, 5.0f);
    // A start value of another kind is refused.
    ToX(1.0f, 1.0f).From(engine::Vector3(1, 1, 1));
    EXPECT_TRUE(h.log().Contains("not of the tween's kind"));
}

TEST_F(Tweens, MadeDuringAFrameFirstMoveOnTheNext) {
    struct Starter : engine::Behaviour {
        float* value = nullptr;
        bool done = false;
        void Update() override {
            // Update runs every frame; the flag makes sure that only the first one creates a
            // tween.
            if (done) return;
            done = true;
            tweens::Value(0.0f, 1.0f, 1.0f, [this](float v) { *value = v; }).SetEase(Ease::Linear);
        }
    };
    auto* s = engine::GameObject::Create("s")->AddComponent<Starter>();
    // Has to be set before the first frame, because the tween writes through this pointer.
    s->value = &x;
    h.StepFrames(1);
    EXPECT_EQ(x, 0.0f);  // the frame it was made in does not count
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(x, 0.125f);
}

TEST_F(Tweens, CallbacksMayKillAndStartTweens) {
    // The handles are declared first because the callback refers to them: a is killed through its
    // own handle, and b receives the new tween.
    Tween a, b;
    float second = 0;
    a = ToX(1.0f, 0.25f).OnUpdate([&] {
        a.Kill();  // kills itself from inside its own callback
        b = tweens::Value(0.0f, 1.0f, 0.25f, [&](float v) { second = v; }).SetEase(Ease::Linear);
        events.push_back("a");
    });
    h.StepFrames(1);
    EXPECT_EQ(events, std::vector<std::string>{"a"});
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    EXPECT_EQ(second, 0.0f);  // made during the update: waits for the next frame
    h.StepFrames(2);
    EXPECT_EQ(second, 1.0f);
    // Replacing a callback from inside itself is safe too.
    Tween c;
    int calls = 0;
    // The function being replaced is the one that is running. The first frame adds 1, the second
    // runs only the replacement and adds 100, so 101 means neither was run twice or left out.
    c = ToX(1.0f, 1.0f).OnUpdate([&] {
        ++calls;
        c.OnUpdate([&] { calls += 100; });
    });
    h.StepFrames(2);
    EXPECT_EQ(calls, 101);
}

TEST_F(Tweens, UpdatedInCreationOrderEvenWhenSlotsAreReused) {
    // These tweens exist only to occupy slots and free them again. Killing them also keeps them
    // from writing x later.
    std::vector<Tween> olds;
    for (int i = 0; i < 4; ++i)
        olds.push_back(ToX(1.0f, 10.0f));
    h.StepFrames(1);
    // Freed slots come back in reverse: the next two tweens sit in reverse slot order.
    olds[0].Kill();
    olds[1].Kill();
    olds[2].Kill();
    olds[3].Kill();
    // Two tweens on one value: the later one wins every frame.
    tweens::Value(0.0f, 100.0f, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    tweens::Value(0.0f, -100.0f, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    h.StepFrames(2);
    // After 0.25 s the later tween stands at -25. If slots decided the order, the earlier one
    // would write last and leave 25.
    EXPECT_FLOAT_EQ(x, -25.0f);
}

TEST_F(Tweens, BadInputIsHarmless) {
    Tween t = ToX(1.0f, -3.0f);  // negative duration: instant
    EXPECT_TRUE(h.log().Contains("not a length of time"));
    h.StepFrames(1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(t.IsActive());
    Tween dead;
    // A default handle has no tween behind it, yet each call returns a handle, so the whole chain
    // runs without effect.
    dead.SetEase(Ease::InBack).SetDelay(1).OnComplete([] {}).Kill(true);
    EXPECT_FALSE(dead.IsActive());
    // Endless loops of nothing run once.
    Tween nothing = ToX(2.0f, 0.0f).SetLoops(-1);
    // Loops of no length use up no time, so repeating them without end would never get through a
    // frame. One pass ends the tween instead.
    h.StepFrames(1);
    EXPECT_FALSE(nothing.IsActive());
    // Timing is fixed once running.
    Tween running = ToX(3.0f, 1.0f);
    h.StepFrames(1);
    // Changing the delay now would shift a timeline that is already under way, so the call is
    // refused with a message.
    running.SetDelay(5.0f);
    EXPECT_TRUE(h.log().Contains("must be set before the tween starts"));
}

TEST(TweensWithoutEngine, NothingStartsAndHandlesOutliveTheirEngine) {
    // Declared outside the block so that the handle outlives the engine that made its tween.
    Tween old;
    {
        engine::testing::Harness h;
        float v = 0;
        old = tweens::Value(0.0f, 1.0f, 10.0f, [&v](float n) { v = n; });
        h.StepFrames(2);
        EXPECT_TRUE(old.IsActive());
    }
    EXPECT_FALSE(old.IsActive());
    old.Kill(true);
    old.SetDelay(1);
    // With the harness gone there is no current manager. The calls below must then give a dead
    // handle, false and 0.
    EXPECT_EQ(engine::TweenManager::Current(), nullptr);
    EXPECT_FALSE(tweens::Value(0.0f, 1.0f, 1.0f, [](float) {}).IsActive());
    EXPECT_FALSE(tweens::IsTweening("x"));
    EXPECT_EQ(tweens::KillAll(), 0);
}

}  // namespace

// Plain tweens move on a shorter way than those with callbacks; both must give the same
// values on every frame, for every ease and lane count.
TEST_F(Tweens, PlainAndCallbackTweensMoveAlike) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        SCOPED_TRACE(engine::EaseName(static_cast<Ease>(i)));
        const Ease ease = static_cast<Ease>(i);
        // Both of a pair start from the same value and differ only in having an OnUpdate, which
        // sends the second down the longer way.
        float plain = 0.2f, watched = 0.2f;
        // Two components where the floats have one, so a second lane count is covered.
        engine::Vector2 plain2(0.5f, -1.0f), watched2(0.5f, -1.0f);
        tweens::To([&] { return plain; }, [&](float v) { plain = v; }, 0.9f, 1.5f).SetEase(ease);
        tweens::To([&] { return watched; }, [&](float v) { watched = v; }, 0.9f, 1.5f)
            .SetEase(ease)
            .OnUpdate([] {});
        tweens::To([&] { return plain2; }, [&](engine::Vector2 v) { plain2 = v; },
                   engine::Vector2(3.0f, 2.0f), 1.5f)
            .SetEase(ease);
        tweens::To([&] { return watched2; }, [&](engine::Vector2 v) { watched2 = v; },
                   engine::Vector2(3.0f, 2.0f), 1.5f)
            .SetEase(ease)
            .OnUpdate([] {});
        // The tweens end after 12 frames. Going on to 14 compares the final value too, and lets
        // them finish before the variables they refer to go out of scope.
        for (int f = 0; f < 14; ++f) {
            h.StepFrames(1);
            // Exact equality on purpose: the two ways must agree in every bit, not just closely.
            ASSERT_EQ(plain, watched) << "frame " << f;
            ASSERT_EQ(plain2, watched2) << "frame " << f;
        }
    }
}

TEST(TweenManagerUpdate, ACallbackThatClearsTheManagerMidUpdateLeavesItEmptyAndUsable) {
    engine::TweenManager m;
    float a = 0, b = 0;
    // The first tween empties the manager while Update is still working through its tweens, with
    // the second one yet to come.
    tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 10.0f).OnUpdate([&] {
        m.Clear();
    });
    tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 10.0f);
    m.BeginFrame();
    m.Update(0.1f, 0.1f);
    EXPECT_EQ(m.ActiveCount(), 0);
    // The second tween was cleared before its turn, so its setter was not called.
    EXPECT_EQ(b, 0.0f);
    // A tween made after the clearing must find the manager in working order: half of its one
    // second brings b to 0.5.
    tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    m.BeginFrame();
    m.Update(0.5f, 0.5f);
    EXPECT_EQ(m.ActiveCount(), 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
}
