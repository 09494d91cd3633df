/*
 * Pins down the order and timing in which the world calls component hooks, and what lookups,
 * messages and routines do as objects come and go. Most tests attach Recorder components, which
 * write "tag:Hook" entries into one shared journal, then step the harness by frames or seconds and
 * compare the journal or counters. Local behaviour types cover what Recorder does not, such as
 * late updates, focus events and waiting routines. A final death test covers use of the world with
 * no engine.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "tests/engine/core/test_components.h"

using coretest::Recorder;
using engine::GameObject;

namespace {

// Gives each test a running engine with an empty scene and a clean journal. The journal is static
// and outlives a test, so entries left by an earlier one would otherwise show up in the
// comparisons.
class Lifecycle : public ::testing::Test {
  protected:
    Lifecycle() {
        Recorder::Journal().clear();
        h.NewScene();
    }
    // The tag is set only after AddComponent returns. On an active object Awake and OnEnable have
    // already run by then and are journaled under the default tag "r"; later hooks use the given
    // tag.
    Recorder* Make(const std::string& tag, engine::Transform* parent = nullptr) {
        auto* r = GameObject::Create(tag, parent)->AddComponent<Recorder>();
        r->tag = tag;
        return r;
    }
    std::vector<std::string>& J() { return Recorder::Journal(); }
    engine::testing::Harness h;
};

TEST_F(Lifecycle, CreationRunsAtOnceThenStartBeforeFirstUpdate) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, before any frame.
    EXPECT_EQ(J(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    h.StepFrames(2);
    // Awake, OnEnable, Start and two updates make at least five entries; the assertion also
    // protects the index below.
    ASSERT_GE(J().size(), 5u);
    EXPECT_EQ(J()[2], "r:Start");
    int starts = 0;
    for (auto& s : J())
        starts += s == "r:Start";
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(go->GetComponent<Recorder>()->updates, 2);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledBehavioursAreSkipped) {
    auto* parent = Make("p");
    auto* child = Make("c", parent->transform());
    parent->gameObject()->SetActive(false);
    // Switching off the parent changes the child's effective state but leaves the child's own flag
    // alone, so it comes back together with the parent.
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_TRUE(child->gameObject()->activeSelf());
    h.StepFrames(3);
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(parent->updates, 0);

    parent->gameObject()->SetActive(true);
    // The child's object is active again here, so only the disabled behaviour keeps its update
    // count at 0.
    child->SetEnabled(false);
    h.StepFrames(2);
    EXPECT_EQ(parent->updates, 2);
    EXPECT_EQ(child->updates, 0);

    // An object made inactive before its creation hooks never awakes.
    J().clear();
    auto* sleeper = GameObject::Create("s");
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>()->tag = "s";
    h.StepFrames(1);
    EXPECT_TRUE(J().empty() || std::find(J().begin(), J().end(), "s:Awake") == J().end());
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHooksRunOnce) {
    auto* parent = Make("p");
    auto* child = Make("c", parent->transform());
    h.StepFrames(1);
    // These references turn null when their target is destroyed; the raw pointers must not be used
    // after that frame.
    engine::Ref<Recorder> parentRef(parent), childRef(child);
    engine::Ref<GameObject> goRef(child->gameObject());

    J().clear();
    engine::Destroy(parent->gameObject());
    engine::Destroy(parent->gameObject());  // twice: still once
    EXPECT_TRUE(parentRef);                 // not before the end of the frame
    h.StepFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);  // the subtree goes with it
    EXPECT_FALSE(goRef);
    EXPECT_EQ(goRef, nullptr);
    int destroys = 0, disables = 0;
    for (auto& s : J()) {
        destroys += s.ends_with(":OnDestroy");
        disables += s.ends_with(":OnDisable");
    }
    // One for the parent and one for the child, in spite of the doubled Destroy call.
    EXPECT_EQ(destroys, 2);
    EXPECT_EQ(disables, 2);
    EXPECT_EQ(h.world().liveBehaviourCount(), 0);
}

TEST_F(Lifecycle, DestroyingInsideUpdateAndTimedDestroy) {
    // Destroys another object from inside the update pass, while the world is walking its
    // behaviours. The check on the reference keeps later frames from destroying the victim again.
    struct Killer : engine::Behaviour {
        engine::Ref<GameObject> victim;
        void Update() override {
            if (victim) engine::Destroy(victim.Get());
        }
    };
    auto* victim = Make("v");
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    killer->victim = victim->gameObject();
    engine::Ref<Recorder> ref(victim);
    h.StepFrames(1);
    EXPECT_FALSE(ref);

    auto* later = Make("later");
    engine::Ref<Recorder> laterRef(later);
    engine::Destroy(later->gameObject(), 0.5f);
    // 0.4 s is still short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and passes
    // it.
    h.StepSeconds(0.4f);
    EXPECT_TRUE(laterRef);
    h.StepSeconds(0.2f);
    EXPECT_FALSE(laterRef);
}

TEST_F(Lifecycle, PerFrameHooksKeepTheirOrderAsBehavioursComeAndGo) {
    struct Idle : engine::Behaviour {};  // no per-frame hooks: dropped from the frame lists
    struct LateOnly : engine::Behaviour {
        void LateUpdate() override { Recorder::Journal().push_back("l:LateUpdate"); }
    };
    auto* a = Make("a");
    auto* idle = GameObject::Create("idle")->AddComponent<Idle>();
    GameObject::Create("l")->AddComponent<LateOnly>();
    auto* b = Make("b");
    h.StepFrames(2);
    // Clears the journal, runs one frame and keeps only the two per-frame hooks, so the Start of a
    // newcomer does not disturb the comparison.
    const auto frame = [&] {
        J().clear();
        h.StepFrames(1);
        std::vector<std::string> hooks;
        for (const auto& s : J())
            if (s.ends_with(":Update") || s.ends_with(":LateUpdate")) hooks.push_back(s);
        return hooks;
    };
    // Every Update comes before the first LateUpdate, although "l" was created before "b". Within
    // the updates the order is that of creation.
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:Update", "b:Update", "l:LateUpdate"}));

    // Holes from destroyed behaviours, hookless or not, and a newcomer after them.
    engine::DestroyImmediate(a->gameObject());
    engine::DestroyImmediate(idle->gameObject());
    Make("c");
    EXPECT_EQ(frame(), (std::vector<std::string>{"b:Update", "c:Update", "l:LateUpdate"}));
    b->SetEnabled(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"c:Update", "l:LateUpdate"}));
    b->SetEnabled(true);
    // Enabling again puts "b" back ahead of "c"; it does not rejoin at the end.
    EXPECT_EQ(frame(), (std::vector<std::string>{"b:Update", "c:Update", "l:LateUpdate"}));
    // "b", "c" and the late-only behaviour are left.
    EXPECT_EQ(h.world().liveBehaviourCount(), 3);
}

TEST_F(Lifecycle, ComponentQueriesAndSceneLookup) {
    auto* root = Make("UICanva");
    auto* canvas = Make("Canvas", root->transform());
    auto* deep = Make("Deep", canvas->transform());
    deep->gameObject()->SetActive(false);
    // A slash makes the name a path from parent to child; a bare name, as on the next line, also
    // finds an object that is not a root.
    EXPECT_EQ(GameObject::Find("UICanva/Canvas"), canvas->gameObject());
    EXPECT_EQ(GameObject::Find("Canvas"), canvas->gameObject());
    EXPECT_EQ(GameObject::Find("UICanva/Nope"), nullptr);
    // Leaves out the inactive "Deep"; passing true includes it and gives 3.
    EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>(true).size(), 3u);
    // The search begins at the object itself, so its own component is found before any parent's.
    EXPECT_EQ(deep->gameObject()->GetComponentInParent<Recorder>(), deep);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>(true).size(), 3u);
}

// The single lookup answers the first active one in tree order whatever happened to the
// others: made inactive, destroyed, added later, or made ahead of it.
TEST_F(Lifecycle, FindObjectOfTypeFollowsActivationDestructionAndOrder) {
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr);
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    Recorder* a = Make("a", parent->transform());
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr) << "under an inactive parent";
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(true), a);
    parent->SetActive(true);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), a);
    Recorder* b = Make("b");
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), a) << "the earlier root comes first";
    parent->SetActive(false);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), b);
    parent->SetActive(true);
    // Takes effect at once, so the lookup below has to give the new answer without a frame in
    // between.
    engine::World::Current().DestroyImmediate(a->gameObject());
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), b);
    // This destroys the component and not its object, and it needs the end of a frame to take
    // effect.
    engine::Destroy(b);
    h.StepFrames(1);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr);
}

// Lookups by registered type: kinds and bases are found, and a subclass that never
// declared its own type is still told apart from its base (never cast to it wrongly).
class UndeclaredRecorder : public Recorder {
  public:
    // Adds storage that a plain Recorder lacks, so treating one as this type would reach beyond
    // the real object.
    int extra = 7;
};

TEST_F(Lifecycle, ComponentLookupsByTypeFindKindsBasesAndUndeclaredSubclasses) {
    GameObject* g = GameObject::Create("Mixed");
    auto* plain = g->AddComponent<Recorder>();
    auto* sub = g->AddComponent<UndeclaredRecorder>();
    EXPECT_EQ(g->GetComponent<Recorder>(), plain);
    EXPECT_EQ(g->GetComponent<UndeclaredRecorder>(), sub);
    // Asking for a base type returns the first match in order of attachment, here the plain
    // recorder.
    EXPECT_EQ(g->GetComponent<engine::Behaviour>(), plain);
    // The transform is a component too and comes before the two that were added.
    EXPECT_EQ(g->GetComponent<engine::Component>(), g->transform());
    // The subclass counts as a Recorder, but the plain Recorder does not count as the subclass,
    // hence 2 here and 1 below.
    EXPECT_EQ(g->GetComponents<Recorder>().size(), 2u);
    EXPECT_EQ(g->GetComponents<UndeclaredRecorder>().size(), 1u);
    EXPECT_EQ(g->GetComponent<coretest::Holder>(), nullptr);
    int behaviours = 0;
    g->ForEachComponent<engine::Behaviour>([&](engine::Behaviour&) { ++behaviours; });
    EXPECT_EQ(behaviours, 2);
    EXPECT_TRUE(Recorder::StaticType().IsA(engine::Behaviour::StaticType()));
    EXPECT_TRUE(Recorder::StaticType().IsA(engine::Component::StaticType()));
    // The relation runs one way only, from a kind to its bases.
    EXPECT_FALSE(engine::Behaviour::StaticType().IsA(Recorder::StaticType()));
    EXPECT_FALSE(Recorder::StaticType().IsA(coretest::Holder::StaticType()));
}

TEST_F(Lifecycle, MessagesByMethodName) {
    auto* go = GameObject::Create("m");
    auto* a = go->AddComponent<coretest::Holder>();
    go->AddComponent<Recorder>();
    // The return value is the number of components that handled the message; Recorder has no such
    // method, so it adds nothing.
    EXPECT_EQ(go->SendMessage("Ping"), 1);
    EXPECT_EQ(go->SendMessage("Say", std::string("hi")), 1);
    EXPECT_EQ(go->SendMessage("Nobody"), 0);
    EXPECT_EQ(a->pings, 1);
    EXPECT_EQ(a->lastMessage, "hi");
}

TEST_F(Lifecycle, NumberArgumentsOfMessagesNeverOverflowSilently) {
    auto* go = GameObject::Create("m");
    auto* a = go->AddComponent<coretest::Holder>();
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        // Text may carry surrounding spaces, and fractions are cut toward zero, so 2.9 becomes 2.
        // Values out of range stop at the nearest int limit, as 99999999999 does at 2147483647.
        // NaN, trailing letters and empty text give 0. The last two groups must also log a
        // warning.
        engine::MessageArg arg;
        int count;
        bool warned;
    } ints[] = {{std::string("42"), 42, false},
                {std::string(" -7 "), -7, false},
                {7, 7, false},
                {2.9f, 2, false},
                {std::string("99999999999"), kMax, true},
                {std::string("-99999999999"), kMin, true},
                {3e10f, kMax, true},
                {-3e10f, kMin, true},
                {std::numeric_limits<float>::quiet_NaN(), 0, true},
                {std::string("12abc"), 0, true},
                {std::string(""), 0, true}};
    for (const auto& c : ints) {
        // Without clearing, the warning from one case would satisfy or spoil the check of the
        // next.
        h.log().Clear();
        // No case expects 5, so a message that never arrived cannot pass unnoticed.
        a->count = 5;
        go->SendMessage("SetCount", c.arg);
        EXPECT_EQ(a->count, c.count) << c.count;
        EXPECT_EQ(h.log().Contains(engine::LogLevel::Warning, "SetCount"), c.warned) << c.count;
    }
    // The largest float is about 3.4e38, so 1e39 is held at that limit, and likewise on the
    // negative side. The text "nan" counts as no number and gives 0.
    struct FloatCase {
        const char* text;
        float speed;
        bool warned;
    } floats[] = {{"2.5", 2.5f, false},
                  {"1e39", std::numeric_limits<float>::max(), true},
                  {"-1e300", -std::numeric_limits<float>::max(), true},
                  {"nan", 0, true},
                  {"fast", 0, true}};
    for (const auto& c : floats) {
        h.log().Clear();
        go->SendMessage("SetSpeed", std::string(c.text));
        EXPECT_EQ(a->speed, c.speed) << c.text;
        EXPECT_EQ(h.log().Contains(engine::LogLevel::Warning, "SetSpeed"), c.warned) << c.text;
    }
}

TEST_F(Lifecycle, FocusPauseAndQuitReachBehaviours) {
    // Notes each event in arrival order. Focus and pause are tracked separately, so resuming does
    // not report focus until it is really regained.
    struct Watcher : engine::Behaviour {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    h.SetFocus(false);
    h.SetFocus(false);  // no change, no event
    h.SetPaused(true);
    h.SetPaused(false);
    h.SetFocus(true);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(Lifecycle, RoutinesWaitAndStopWithTheirOwner) {
    struct Blinker : engine::Behaviour {
        int ticks = 0;
        bool flag = false;
        // Each tick marks one wait that has ended, so the counter tells which co_await the routine
        // is standing at.
        engine::Routine Run() {
            ++ticks;
            co_await engine::NextFrame{};
            ++ticks;
            co_await engine::WaitSeconds{1.0f};
            ++ticks;
            co_await engine::WaitUntil{[this] { return flag; }};
            ++ticks;
            for (;;) {
                co_await engine::WaitFrames{2};
                ++ticks;
            }
        }
    };
    auto* b = GameObject::Create("b")->AddComponent<Blinker>();
    b->Routines().Start(b->Run());
    // Start runs the body straight away up to its first co_await, without waiting for a frame.
    EXPECT_EQ(b->ticks, 1);
    h.StepFrames(1);
    EXPECT_EQ(b->ticks, 2);
    // 0.9 s is less than the 1 s wait; with the following 0.2 s it has run out.
    h.StepSeconds(0.9f);
    EXPECT_EQ(b->ticks, 2);
    h.StepSeconds(0.2f);
    EXPECT_EQ(b->ticks, 3);
    // Frames alone do not end this wait, since the condition is still false.
    h.StepFrames(5);
    EXPECT_EQ(b->ticks, 3);
    b->flag = true;
    h.StepFrames(1);
    EXPECT_EQ(b->ticks, 4);
    // Four frames cover two waits of two frames each, so the count goes from 4 to 6.
    h.StepFrames(4);
    EXPECT_EQ(b->ticks, 6);
    b->gameObject()->SetActive(false);  // deactivation stops routines
    b->gameObject()->SetActive(true);
    // Activating the object again does not revive the stopped routine; running on, it would have
    // reached 8.
    h.StepFrames(4);
    EXPECT_EQ(b->ticks, 6);
}

TEST_F(Lifecycle, AWaitConditionOwningSharedStateIsReleasedOnce) {
    struct Waiter : engine::Behaviour {
        int done = 0;
        engine::Routine Run(std::shared_ptr<int> flag) {
            // The condition is a named local, so it lives in the routine's own frame together with
            // its copy of the pointer and must be destroyed exactly once with that frame.
            engine::WaitUntil raised{[flag] { return *flag > 0; }};
            co_await raised;
            ++done;
        }
    };
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    auto flag = std::make_shared<int>(0);
    w->Routines().Start(w->Run(flag));
    h.StepFrames(2);
    EXPECT_EQ(w->done, 0);
    *flag = 1;
    h.StepFrames(1);
    EXPECT_EQ(w->done, 1);
    // A leaked copy would leave the count above 1, and a double release would have dropped it too
    // low.
    EXPECT_EQ(flag.use_count(), 1);  // the routine's copies are gone
}

}  // namespace

namespace {

// Stays outside the fixture on purpose, since the fixture's harness would keep an engine running.
TEST(LifecycleDeathTest, UsingTheWorldWithoutAnEngineAborts) {
    // The threadsafe style runs the test binary afresh for the dying child, so it does not inherit
    // threads or state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(engine::GameObject::Create("orphan"), "no engine is running");
}

}  // namespace
