/*
 * Checks timers that run on the game clock and fire from the physics step. The fixture makes one
 * frame equal one step of 0.02 s, so a callback's frame number tells when it fired, and Note
 * records both. DoTime hands out a handle to a pooled record; once the timer fires for the last
 * time or is killed, the record returns to the pool and the handle turns empty. The cases follow
 * this cycle through repeats, tags, kills made inside callbacks, time scale and scene changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "src/timers/timer_manager.h"

using game::TimerManager;

namespace {

// One physics step (0.02 s) per frame.
engine::testing::HarnessOptions StepFrames() {
    engine::testing::HarnessOptions o;
    o.frameStep = 0.02f;
    return o;
}

class Timers : public ::testing::Test {
  protected:
    Timers() : h(StepFrames()) {
        h.NewScene();
        tm = TimerManager::Instance();
    }
    // A callback that notes its name and the frame (= physics step) it ran in.
    ED_Void Note(const std::string& name) {
        return ED_Void([this, name] {
            fired.push_back(name + "@" + std::to_string(engine::Time::frameCount()));
        });
    }
    std::string At(const std::string& name, int frame) {
        return name + "@" + std::to_string(frame);
    }
    engine::testing::Harness h;
    TimerManager* tm = nullptr;
    std::vector<std::string> fired;
};

// DoTime itself calls nothing, even with a delay of 0. A timer added while the step walks its list
// is reached by the same walk, so b shares frame 1 with a.
TEST_F(Timers, ZeroDelayFiresOnTheNextStepAndInTheSameStepWhenMadeByATimer) {
    ASSERT_TRUE(tm);
    tm->DoTime(0, ED_Void([this] {
                   fired.push_back(At("a", engine::Time::frameCount()));
                   tm->DoTime(0, Note("b"));
               }));
    EXPECT_TRUE(fired.empty());
    h.StepFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{At("a", 1), At("b", 1)}));
    h.StepFrames(3);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(tm->activeCount(), 0);
}

TEST_F(Timers, RepeatingTimerCatchesUpOnItsGridAfterAHeldBackClock) {
    int calls = 0;
    std::vector<int> frames;
    auto handle = tm->DoTime(0.5f, 0.5f, ED_Void([&] {
                                 ++calls;
                                 frames.push_back(engine::Time::frameCount());
                             }));
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->repeat);
    h.StepUntil([&] { return calls == 1; });
    // For a repeating timer, time holds the next due moment: 0.5 for the first call, then 0.5 +
    // 0.5 = 1.0.
    EXPECT_FLOAT_EQ(handle->time, 1.0f);
    // Steps held back for 1.6 s: the next step fires three times in a row.
    engine::Time::SetMaximumDeltaTime(2.0f);
    const int before = engine::Time::frameCount();
    h.engine().Step(1.6f);
    // The clock stands near 0.5 + 1.6 = 2.1, so the calls due at 1.0, 1.5 and 2.0 are made up and
    // the next stays at 2.5. Each due time is the last one plus the period, not the current time
    // plus the period, which keeps late calls from shifting the grid.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(frames, (std::vector<int>{frames[0], before + 1, before + 1, before + 1}));
    EXPECT_FLOAT_EQ(handle->time, 0.5f + 4 * 0.5f);
}

// Catching up adds the period until the due time lies ahead of the clock; a period of 0 or less
// would not get there, so such a timer is made without repeat.
TEST_F(Timers, PeriodOfZeroOrLessIsOneShot) {
    for (float period : {0.0f, -1.0f}) {
        int calls = 0;
        auto handle = tm->DoTime(0.02f, period, ED_Void([&] { ++calls; }));
        EXPECT_FALSE(handle->repeat);
        h.StepFrames(10);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(Timers, AOneShotCancelsItsWholeTagBeforeItsCallback) {
    // The one-shot at 0.1 s takes the timer at 0.3 s with it, because both carry the same tag. The
    // untagged one at 0.2 s is not touched.
    tm->DoTime(0.1f, Note("first")).SetId("CameraState");
    tm->DoTime(0.3f, Note("second")).SetId("CameraState");
    tm->DoTime(0.2f, Note("untagged"));
    h.StepFrames(4);  // 0.08 s
    EXPECT_TRUE(fired.empty());
    // This brings the clock to 34 * 0.02 = 0.68 s, well past 0.3 s, so the second timer would have
    // fired if it were still there.
    h.StepFrames(30);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].substr(0, 6), "first@");
    EXPECT_EQ(fired[1].substr(0, 9), "untagged@");
    // The callback may start a new timer with its own tag: it is not cancelled with it.
    fired.clear();
    // The tag is cleared before the callback runs. In the opposite order the timer started here
    // would be cancelled along with its parent.
    tm->DoTime(0, ED_Void([this] {
                   fired.push_back("again");
                   tm->DoTime(0.02f, Note("next")).SetId("DoHitStop");
               }))
        .SetId("DoHitStop");
    h.StepFrames(3);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].substr(0, 5), "next@");
}

TEST_F(Timers, DueTogetherFireInCreationOrderAndCancellingDuringTheWalkSkipsNoOne) {
    auto* enemy = engine::GameObject::Create("enemy");
    // This record stands first in the list and is not due yet, so removing it later shifts the
    // records behind it while the walk is under way. A walk that went on by plain position could
    // then jump over d.
    tm->DoTime(0.5f, Note("not yet")).SetId(enemy);
    tm->DoTime(0.02f, Note("a"));
    tm->DoTime(0.02f, ED_Void([&] {
                   fired.push_back("b kills the enemy's timers and c");
                   tm->DoKill(enemy);  // an earlier record leaves the list mid-walk
                   tm->DoKill("c");
               }));
    tm->DoTime(0.02f, Note("c")).SetId("c");
    tm->DoTime(0.02f, Note("d"));
    h.StepFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{At("a", 1), "b kills the enemy's timers and c",
                                               At("d", 1)}));
    // Another 0.6 s passes the enemy timer's 0.5 s, which shows that it was cancelled and not just
    // late.
    h.StepFrames(30);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(tm->activeCount(), 0);
}

TEST_F(Timers, KillByTagIndexAndAll) {
    auto* owner = engine::GameObject::Create("owner");
    tm->DoTime(0.1f, Note("text")).SetId("LoadNextNode");
    tm->DoTime(0.1f, Note("object")).SetId(owner);
    auto byIndex = tm->DoTime(0.1f, Note("index"));
    auto kept = tm->DoTime(0.1f, Note("kept"));
    // The number is read now because the handle turns empty after the kill.
    const int index = byIndex->index;
    EXPECT_EQ(kept->index, index + 1);

    tm->DoKill("nobody");
    // An empty id matches nothing, although two of the four timers carry no tag.
    tm->DoKill(engine::TweenId());
    EXPECT_EQ(tm->activeCount(), 4);
    tm->DoKill("LoadNextNode");
    tm->DoKill(owner);
    tm->DoKill(index);
    EXPECT_FALSE(byIndex);  // cancelled: the handle no longer names it
    EXPECT_EQ(tm->activeCount(), 1);
    EXPECT_EQ(tm->pooledCount(), 3);
    h.StepFrames(10);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].substr(0, 5), "kept@");

    // Serial numbers go on after clearing; pooled records are reused without callbacks.
    tm->DoTime(1, Note("x"));
    // Four records exist by now, all pooled once the kept timer has fired. These two take two of
    // them, clearing brings the pool back to four, and the timer z takes one, which leaves the
    // three expected at the end.
    tm->DoTime(1, 1, Note("y"));
    const int next = tm->nextTimerId();
    tm->ClearAllTimer();
    EXPECT_EQ(tm->activeCount(), 0);
    EXPECT_EQ(tm->nextTimerId(), next);
    EXPECT_EQ(tm->DoTime(1, Note("z"))->index, next);
    EXPECT_EQ(tm->pooledCount(), 3);
}

TEST_F(Timers, CallbacksOfEveryKindGetTheirArguments) {
    std::vector<std::string> got;
    tm->DoTime(0, ED_1Param<int>([&](int a) { got.push_back(std::to_string(a)); }), 7);
    // Arguments are stored with the timer and passed on when it fires; 0.5 * 10 turns into the 5
    // in half5.
    tm->DoTime(0, ED_2Param<std::string, float>([&](std::string s, float f) {
                   got.push_back(s + std::to_string(static_cast<int>(f * 10)));
               }),
               "half", 0.5f);
    tm->DoTime(0, ED_3Param<int, int, bool>([&](int a, int b, bool c) {
                   got.push_back(std::to_string(a + b) + (c ? "y" : "n"));
               }),
               2, 3, true);
    int repeats = 0;
    tm->DoTime(0, 0.02f, ED_1Param<int>([&](int step) { repeats += step; }), 5);
    h.StepFrames(3);
    EXPECT_EQ(got, (std::vector<std::string>{"7", "half5", "5y"}));
    // Due at once and every step after: the first step at 0.02 s covers the calls due at 0
    // and at 0.02, then one per step.
    EXPECT_EQ(repeats, 4 * 5);
    // No callback: no timer, and chaining on the empty handle is harmless.
    auto none = tm->DoTime(1, ED_Void());
    EXPECT_FALSE(none);
    none.SetId("x");
    EXPECT_FALSE(tm->DoTime(1, ED_1Param<int>(), 3));
    EXPECT_FALSE(tm->Create(1, 0, nullptr, {}));
}

TEST_F(Timers, AHandleGoesStaleWhenItsRecordIsReused) {
    auto first = tm->DoTime(0, Note("first"));
    TimerManager::TimerHandler* record = first.get();
    h.StepFrames(1);
    EXPECT_FALSE(first);
    auto second = tm->DoTime(5, Note("second"));
    // Both handles point to the same address, so a handle has to check more than its pointer to
    // know that its timer is gone.
    EXPECT_EQ(second.get(), record);  // the same record, reused
    first.SetId("late");              // meant for the old timer: the new one keeps no tag
    EXPECT_TRUE(second->id.empty());
}

TEST_F(Timers, FollowTheGameClockTimeScale) {
    int calls = 0;
    tm->DoTime(0.2f, ED_Void([&] { ++calls; }));
    // At scale 0 the game clock stands still, and fifty frames bring the timer no closer.
    engine::Time::SetTimeScale(0.0f);
    h.StepFrames(50);
    EXPECT_EQ(calls, 0);
    engine::Time::SetTimeScale(0.5f);
    h.StepFrames(15);  // 0.15 s of game time
    EXPECT_EQ(calls, 0);
    // At half speed a frame is worth 0.01 s, so 15 + 8 frames make 0.23 s and pass the 0.2 s
    // delay.
    h.StepFrames(8);  // physics steps now come every other frame
    EXPECT_EQ(calls, 1);
}

TEST_F(Timers, SurviveSceneChangesAndAPlacedManagerIsTheInstance) {
    int calls = 0;
    tm->DoTime(0.1f, ED_Void([&] { ++calls; }));
    // The manager and its pending timer have to outlive the scene in which they were made.
    h.world().UnloadSceneNow(h.world().activeScene());
    h.NewScene("Other");
    h.StepFrames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TimerManager::Instance(), tm);

    h.Restart();
    h.NewScene();
    // After the restart the component is added before Instance is asked for, and the later call
    // returns it instead of making a second manager. The old tm pointer is not used again.
    auto* placed = engine::GameObject::Create("Managers")->AddComponent<TimerManager>();
    placed->DoTime(0, ED_Void([&] { ++calls; }));
    h.StepFrames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(TimerManager::Instance(), placed);
}

}  // namespace
