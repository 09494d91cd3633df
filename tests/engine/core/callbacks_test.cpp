/*
 * Exercises the helpers that game code leans on: delegates, lazily created singletons, polled
 * input, seeded random numbers and remote settings. The delegate tests need no engine and
 * concentrate on what happens when listeners change, die or destroy the delegate during a call.
 * The singleton, input and settings tests run inside a harness, whose stepped frames carry out
 * queued input and pending destruction.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "engine/core/callbacks.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/remote_settings.h"
#include "engine/core/singleton.h"
#include "engine/testing/harness.h"

namespace {

// Records which listener ran and with what value: id 1 called with 5 stores 105, id 2 stores 205.
// The plain function in the first test stores the bare value.
struct Listener {
    std::vector<int>* out;
    int id;
    void On(int v) { out->push_back(id * 100 + v); }
};

TEST(Delegate, OrderIdentityRemovalAndChangesDuringInvocation) {
    std::vector<int> seen;
    ED_Void_I d;
    d(1);  // absent: nothing happens
    Listener a{&seen, 1}, b{&seen, 2};
    d.Add(&a, &Listener::On);
    const auto token = d.Add([&](int v) { seen.push_back(v); });
    d.Add(&b, &Listener::On);
    d(5);
    EXPECT_EQ(seen, (std::vector<int>{105, 5, 205}));

    seen.clear();
    EXPECT_TRUE(d.Remove(&a, &Listener::On));
    // A second removal finds nothing and says so, which makes repeated removal harmless.
    EXPECT_FALSE(d.Remove(&a, &Listener::On));
    EXPECT_TRUE(d.Remove(token));
    d(1);
    EXPECT_EQ(seen, (std::vector<int>{201}));

    // A listener removing a later one and adding another during the call.
    ED_Void e;
    std::vector<std::string> log;
    // Declared ahead of the listener that captures it by reference; the real token is assigned
    // below and read only when the call happens.
    ED_Void::Token later = 0;
    e.Add([&] {
        log.push_back("first");
        e.Remove(later);
        e.Add([&] { log.push_back("added"); });
    });
    later = e.Add([&] { log.push_back("later"); });
    e();
    // The removed listener is skipped although the call had already begun, and the one added
    // during the call has to wait for the next call.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    e = [&] { log.push_back("replaced"); };  // assignment replaces every listener
    e();
    EXPECT_EQ(log, (std::vector<std::string>{"replaced"}));
    e = nullptr;
    EXPECT_FALSE(e);

    ED_1Param_Return<int, int> twice = [](int v) { return v * 2; };
    EXPECT_EQ(twice(4), 8);

    // A listener may destroy the delegate that is calling it (its owner went away).
    auto owned = std::make_unique<ED_Void>();
    int calls = 0;
    // The delegate is gone once this listener returns, yet the second one must still run. The call
    // therefore cannot depend on storage owned by the delegate object.
    owned->Add([&] {
        ++calls;
        owned.reset();
    });
    owned->Add([&] { ++calls; });
    (*owned)();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(owned);
}

// An engine object the test can flag destroyed while it stays in memory, as the
// world does until the end of the frame.
struct Target : engine::Object {
    // Still readable after Kill, because the flag does not free the object; that lets the test
    // prove that no further call arrived.
    int calls = 0;
    void Hit() { ++calls; }
    void Kill() { MarkDestroyed(); }
};

TEST(Delegate, ListenersBoundToADestroyedObjectAreNeverCalled) {
    ED_Void d;
    Target member, owned, kept;
    int plain = 0, ownedCalls = 0;
    d.Add(&member, &Target::Hit);
    // A lambda has no object of its own to watch, so AddFor ties it to the life of the given
    // owner.
    d.AddFor(&owned, [&] { ++ownedCalls; });
    d.Add(&kept, &Target::Hit);
    d.Add([&] { ++plain; });
    d();
    EXPECT_EQ(member.calls + ownedCalls + kept.calls + plain, 4);
    member.Kill();
    owned.Kill();
    ED_Void copy = d;  // copies keep the liveness too
    d();
    copy();
    EXPECT_EQ(member.calls, 1);
    EXPECT_EQ(ownedCalls, 1);
    // One call came before the kills, one through the delegate after them and one through its
    // copy.
    EXPECT_EQ(kept.calls, 3);
    EXPECT_EQ(plain, 3);
    // Listeners of destroyed objects no longer count, which leaves the kept member and the plain
    // lambda.
    EXPECT_EQ(d.Count(), 2);
    // Zero stands for "no token", so nothing was registered.
    EXPECT_EQ(d.Add(&member, &Target::Hit), 0u);  // a destroyed object is not added

    // RemoveObject takes back the functions an owner added, and nothing else.
    Target other;
    d.AddFor(&other, [&] { ++ownedCalls; });
    d.AddFor(&other, [&] { ++ownedCalls; });
    d.RemoveObject(&other);
    d();
    // Still 1 from the very first call: neither function added for the other object ran after its
    // removal.
    EXPECT_EQ(ownedCalls, 1);
    EXPECT_EQ(d.Count(), 2);
}

// A minimal singleton component; registration supplies the type that the lookups below search for.
class Manager : public engine::Singleton<Manager> {
    RAILSHOT_COMPONENT(Manager, engine::Behaviour)
};
RAILSHOT_REGISTER_COMPONENT(Manager)

TEST(Singleton, LazyOnSurvivorThenNoneAfterDestroy) {
    engine::testing::Harness h;
    h.NewScene();
    // Nothing was placed in the scene, so the first request creates the object and later ones
    // return the same component.
    Manager* m = Manager::Instance();
    ASSERT_TRUE(m);
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->gameObject()->name(), "(singleton) Manager");
    EXPECT_TRUE(m->gameObject()->dontDestroyOnLoad());
    engine::Destroy(m->gameObject());
    // Destruction is carried out at the end of a frame, so a step is needed before the singleton
    // is really gone.
    h.StepFrames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);  // quitting: creates nothing
    EXPECT_TRUE(engine::FindObjectsOfType<Manager>(true).empty());

    // A new engine starts clean, and an existing component is found first.
    h.Restart();
    h.NewScene();
    auto* placed = engine::GameObject::Create("placed")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), placed);
}

TEST(Singleton, OffTheMainThreadFindsAndMakesNothing) {
    engine::testing::Harness h;
    h.NewScene();
    Manager* fromWorker = nullptr;
    bool called = false;
    // Starts a thread and joins it before returning. The join orders the writes before the reads
    // that follow, so the plain variables need no lock.
    auto askFromWorker = [&] {
        std::thread([&] {
            fromWorker = Manager::Instance();
            called = true;
        }).join();
    };
    askFromWorker();
    EXPECT_TRUE(called);
    EXPECT_EQ(fromWorker, nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<Manager>(true).empty());  // nothing made there
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "off the main thread"));
    Manager* m = Manager::Instance();
    ASSERT_TRUE(m);
    // The instance exists by now and the worker still gets null, so the refusal depends on the
    // calling thread and not on whether there is something to find.
    askFromWorker();
    EXPECT_EQ(fromWorker, nullptr);
    EXPECT_EQ(Manager::Instance(), m);
}

TEST(Input, FramesSeeDownAndUpOnceAndMouseIsTheFirstFinger) {
    engine::testing::Harness h;
    h.NewScene();
    h.TouchDown({10, 20});
    EXPECT_FALSE(engine::Input::GetMouseButton(0));  // queued until the next frame
    h.StepFrames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
    h.TouchMove({30, 20});
    h.StepFrames(1);
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    // The finger moved from x = 10 to x = 30 within one frame.
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).deltaPosition.x, 20.0f);
    h.TouchUp({30, 20});
    h.StepFrames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    // A lifted finger stays listed for one frame as Ended and disappears in the next.
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    h.StepFrames(1);
    EXPECT_EQ(engine::Input::touchCount(), 0);

    engine::Input::InjectKey("Escape", true);
    h.StepFrames(1);
    EXPECT_TRUE(engine::Input::GetKeyDown("escape"));
    h.StepFrames(1);
    EXPECT_FALSE(engine::Input::GetKeyDown("escape"));
    // No release was injected, so the key stays held while its "down" event lasts a single frame.
    // The query also matches the name in another letter case.
    EXPECT_TRUE(engine::Input::GetKey("escape"));
}

TEST(Random, RangesAndSeeds) {
    engine::Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(engine::Random::Range(0, 3));
    // The same seed has to replay the same 50 draws.
    engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(engine::Random::Range(0, 3), first[i]);
    bool sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::Random::Range(0, 3);
        // The integer range excludes its upper bound, while the float range below accepts both
        // ends.
        EXPECT_TRUE(v >= 0 && v < 3);
        sawTwo |= v == 2;
        const float f = engine::Random::Range(1.0f, 2.0f);
        EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
    }
    // Guards against a range that stops one short: 2 is the largest value Range(0, 3) may return.
    EXPECT_TRUE(sawTwo);
    // An empty range returns its lower bound.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

TEST(RemoteSettings, ShippedDefaultsDataFolderOverrideAndTypeMismatch) {
    engine::testing::Harness h;
    // The shipped value 30 wins over the fallback 1 passed by the caller.
    EXPECT_EQ(engine::RemoteSettings::GetInt("show_interstitial_ads_time", 1), 30);
    EXPECT_FALSE(engine::RemoteSettings::GetBool("EnableBanner", true));
    // The temporary stream is closed at the end of this statement, so Reload sees the complete
    // file.
    std::ofstream(h.dataDir() / "remote_settings.json")
        << R"({"EnableBanner": true, "chapter_level_count_2019": "x"})";
    engine::RemoteSettings::Reload();
    EXPECT_TRUE(engine::RemoteSettings::GetBool("EnableBanner", false));
    // The file holds the text "x" where a number is wanted, so the caller's fallback of 3 is
    // returned.
    EXPECT_EQ(engine::RemoteSettings::GetInt("chapter_level_count_2019", 3), 3);
    EXPECT_EQ(engine::RemoteSettings::GetInt("missing", 9), 9);
    std::ofstream(h.dataDir() / "remote_settings.json") << "{broken";
    engine::RemoteSettings::Reload();
    EXPECT_TRUE(h.log().Contains("remote_settings.json: not valid JSON"));
    // A file that cannot be parsed is reported and the shipped values still answer.
    EXPECT_EQ(engine::RemoteSettings::GetInt("show_rewardVideoCD", 0), 30);
}

}  // namespace
