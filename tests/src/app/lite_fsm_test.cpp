/*
 * Drives a small state machine by hand and compares the exact sequence of callbacks it makes. A
 * request for a state is only stored until the next Update, which leaves the current state and
 * enters the new one; a request for "None" leaves at once. The journal writes every callback into
 * one list, so a single comparison checks order, number and arguments together. The later tests
 * add an engine harness, whose log shows rejected requests and whose scene holds the object kept
 * as a parameter.
 */
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "src/app/lite_fsm.h"

using game::Orlo::LiteFSM;
using game::Orlo::LiteFSMState;

namespace {

// Records every enter, update and exit as "enter:A" and so on.
struct Journal {
    std::vector<std::string> lines;
    // Enter lines carry the state left behind and update lines the loop number, as in "enter:B<A"
    // and "update:A#2". The callbacks keep this journal's address, so it must stay alive and in
    // place for as long as the machine is driven.
    void AddTo(LiteFSM& fsm, const std::string& name) {
        fsm.Add(
            name,
            [this](LiteFSMState& s) { lines.push_back("enter:" + s.Name() + "<" + s.LastState()); },
            [this](LiteFSMState& s) {
                lines.push_back("update:" + s.Name() + "#" + std::to_string(s.LoopTimes()));
            },
            [this](LiteFSMState& s) { lines.push_back("exit:" + s.Name()); });
    }
};

TEST(LiteFSM, RequestsAreTakenOverOnTheNextUpdate) {
    LiteFSM fsm;
    Journal j;
    j.AddTo(fsm, "A");
    j.AddTo(fsm, "B");
    fsm.Update(0.1f);  // nothing current, nothing requested
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(fsm.CurState(), nullptr);

    fsm.SetNextState("A");
    EXPECT_EQ(fsm.NextState(), "A");
    EXPECT_EQ(fsm.CurState(), nullptr);
    // The first of the three updates enters the state and the next two run it. The time is
    // therefore 0.25 + 0.25 = 0.5; counting the entering update would give 1.0.
    fsm.Update(0.5f);
    fsm.Update(0.25f);
    fsm.Update(0.25f);
    ASSERT_NE(fsm.CurState(), nullptr);
    EXPECT_EQ(fsm.CurState()->Name(), "A");
    EXPECT_FLOAT_EQ(fsm.CurState()->TickTime(), 0.5f);  // the entering update does not count
    EXPECT_EQ(fsm.CurState()->Performer(), &fsm);

    fsm.SetNextState("A");  // the current state: dropped
    EXPECT_EQ(fsm.NextState(), "None");
    fsm.SetNextState("B");
    // One update leaves A and enters B. A gets no further update on the way out, and B starts at
    // time 0 although a whole second was passed in.
    fsm.Update(1.0f);
    EXPECT_EQ(fsm.CurState()->LastState(), "A");
    EXPECT_EQ(fsm.CurState()->TickTime(), 0.0f);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter:A<None", "update:A#1", "update:A#2",
                                                 "exit:A", "enter:B<A"}));
}

TEST(LiteFSM, NoneLeavesTheCurrentStateAtOnceAndLockingIgnoresRequests) {
    LiteFSM fsm;
    Journal j;
    j.AddTo(fsm, "A");
    fsm.SetNextState("A");
    fsm.Update(0);
    fsm.StateLocked = true;
    // The lock also covers "None", which would otherwise leave the state immediately.
    fsm.SetNextState("None");
    EXPECT_NE(fsm.CurState(), nullptr);
    fsm.StateLocked = false;
    fsm.SetNextState("None");
    EXPECT_EQ(fsm.CurState(), nullptr);
    // With no current state and no request an update calls nothing, so the journal still ends with
    // the exit.
    fsm.Update(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter:A<None", "exit:A"}));
}

TEST(LiteFSM, MistakesAreLoggedAndChangeNothing) {
    engine::testing::Harness h;
    LiteFSM fsm;
    auto first = fsm.Add("A", nullptr, nullptr, nullptr);
    // A repeated name hands back the state added first, so the caller still gets a usable one and
    // the machine keeps a single entry.
    auto again = fsm.Add("A", nullptr, nullptr, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(fsm.States().size(), 1u);
    fsm.SetNextState("A");
    fsm.Update(0);
    fsm.SetNextState("Missing");
    // The unknown name is dropped and not kept waiting: A remains current and the request reads
    // "None" again.
    fsm.Update(0);
    EXPECT_EQ(fsm.CurState()->Name(), "A");  // absent callbacks are skipped too
    EXPECT_EQ(fsm.NextState(), "None");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "a state \"A\" exists already"));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no state \"Missing\""));
}

TEST(LiteFSM, ParametersAnswerTheirValueOrTheDefault) {
    engine::testing::Harness h;
    h.NewScene();
    LiteFSM fsm;
    EXPECT_EQ(fsm.SetIntParam("i", 3), 3);
    EXPECT_EQ(fsm.GetIntParam("i", 0), 3);
    EXPECT_EQ(fsm.GetIntParam("j", 7), 7);
    fsm.SetIntParam("i", 4);
    EXPECT_EQ(fsm.GetIntParam("i", 0), 4);
    EXPECT_FLOAT_EQ(fsm.SetFloatParam("f", 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(fsm.GetFloatParam("f", 0), 1.5f);
    // 1 << 40 does not fit in 32 bits, so a value narrowed on its way in or out would show.
    EXPECT_EQ(fsm.SetLongParam("l", int64_t{1} << 40), int64_t{1} << 40);
    EXPECT_EQ(fsm.GetLongParam("l", 0), int64_t{1} << 40);
    EXPECT_TRUE(fsm.SetBoolParam("b", true));
    EXPECT_FALSE(fsm.GetBoolParam("x", false));
    EXPECT_EQ(fsm.SetStringParam("s", "text"), "text");
    EXPECT_EQ(fsm.GetStringParam("s", ""), "text");
    EXPECT_EQ(fsm.SetVec3Param("v", {1, 2, 3}), engine::Vector3(1, 2, 3));
    EXPECT_EQ(fsm.GetVec3Param("v"), engine::Vector3(1, 2, 3));
    EXPECT_EQ(fsm.GetVec3Param("none"), engine::Vector3(0.0f));
    auto* go = engine::GameObject::Create("g");
    EXPECT_EQ(fsm.SetGameObjParam("g", go), go);
    EXPECT_EQ(fsm.GetGameObjParam("g"), go);
    EXPECT_EQ(fsm.GetGameObjParam("h"), nullptr);
    // The machine does not keep the object alive. Once it is destroyed the parameter reads as
    // null, the same as one never set.
    engine::DestroyImmediate(go);
    EXPECT_EQ(fsm.GetGameObjParam("g"), nullptr);
    // Clearing drops the parameters as well, so the default passed in, -1, comes back instead of
    // the stored 4.
    fsm.Clear();
    EXPECT_EQ(fsm.GetIntParam("i", -1), -1);
}

}  // namespace
