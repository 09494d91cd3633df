/*
 * Tests the transport-independent half of the bridge: the static callback queue and the typed call
 * helpers. Callbacks may be posted from another thread; they wait in a bounded queue and are
 * handed to the named object when the next frame runs. A scripted bridge stands in for the
 * platform, recording calls and giving prepared answers. Which bridge is installed when a callback
 * is posted decides whether it is still delivered later.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/native_bridge.h"
#include "engine/testing/harness.h"
#include "tests/common/scripted_bridge.h"
#include "tests/engine/platform/callback_target.h"

using engine::GameObject;
using engine::NativeBridge;
using platformtest::CallbackTarget;

namespace {

// Each test starts with a new scene and a live receiver under the callback object's name; tests
// that need a bridge install one themselves.
class NativeBridgeTest : public ::testing::Test {
  protected:
    NativeBridgeTest() {
        h.NewScene();
        target = GameObject::Create(std::string(NativeBridge::kCallbackObject))
                     ->AddComponent<CallbackTarget>();
    }
    engine::testing::Harness h;
    CallbackTarget* target = nullptr;
};

TEST_F(NativeBridgeTest, CallbacksFromAnyThreadArriveAtTheNextFrameInOrder) {
    std::thread worker([] {
        NativeBridge::PostCallback("callback_didShowAdWithTag", "a");
        NativeBridge::PostCallback("callback_didInstallShortcut");
        NativeBridge::PostCallback("callback_didHideAdWithTag", "a");
    });
    // Joining first guarantees that all three are queued, so the empty list below proves deferred
    // delivery and not a slow thread.
    worker.join();
    EXPECT_TRUE(target->received.empty());  // nothing before the frame starts
    h.StepFrames(1);
    EXPECT_EQ(target->received, (std::vector<std::string>{"show:a", "shortcut", "hide:a"}));
}

TEST_F(NativeBridgeTest, AFloodOfCallbacksIsCutAtTheQueueBoundWithALoggedCount) {
    // The queue fills to kMaxQueuedCallbacks and the 300 posts beyond it are only counted; the
    // warning must name that number.
    const size_t extra = 300;
    std::thread worker([&] {
        for (size_t i = 0; i < NativeBridge::kMaxQueuedCallbacks + extra; ++i)
            NativeBridge::PostCallback("callback_didInstallShortcut");
    });
    worker.join();
    EXPECT_EQ(NativeBridge::QueuedCallbacks(), NativeBridge::kMaxQueuedCallbacks);
    h.StepFrames(1);
    EXPECT_EQ(target->received.size(), NativeBridge::kMaxQueuedCallbacks);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning,
                                 "dropped " + std::to_string(extra) + " native callbacks"));
    EXPECT_EQ(NativeBridge::QueuedCallbacks(), 0u);
    // The frame emptied the queue, so the bound limits what waits at one time, not the total.
    NativeBridge::PostCallback("callback_didInstallShortcut");  // room again
    h.StepFrames(1);
    EXPECT_EQ(target->received.size(), NativeBridge::kMaxQueuedCallbacks + 1);
}

TEST_F(NativeBridgeTest, CallbacksWithoutTargetOrMethodAreLoggedAndDropped) {
    // The receiver exists but its message table lacks this name; the second half removes the
    // receiver itself, which gives a different warning.
    NativeBridge::PostCallback("callback_noSuchThing", "x");
    h.StepFrames(1);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "callback_noSuchThing dropped"));
    // From here on target dangles and must not be read.
    engine::DestroyImmediate(target->gameObject());
    NativeBridge::PostCallback("callback_didShowAdWithTag", "x");
    h.StepFrames(1);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "no object \"__orloapplication__\""));
}

TEST_F(NativeBridgeTest, CallbacksQueuedForAReplacedBridgeAreDropped) {
    auto first = testing_support::ScriptedBridge::Install();
    NativeBridge::PostCallback("callback_didShowAdWithTag", "old");
    // Installing a second bridge makes the waiting "old" callback stale, while "new" is posted
    // under the second and arrives.
    auto second = testing_support::ScriptedBridge::Install();
    NativeBridge::PostCallback("callback_didHideAdWithTag", "new");
    h.StepFrames(1);
    EXPECT_EQ(target->received, (std::vector<std::string>{"hide:new"}));
    EXPECT_EQ(NativeBridge::Current(), second);
}

TEST_F(NativeBridgeTest, CallHelpersConvertArgumentsAndResults) {
    auto bridge = testing_support::ScriptedBridge::Install();
    bridge->Answer("GetChannel", std::string("vivo"));
    // An answer can be tied to an argument: "Interstitial" gets true, while "Other" has no answer
    // and reads as false.
    bridge->Answer("IsInterstitialAdAvailableForTag", "Interstitial", true);
    bridge->Answer("GetAndroidSDKVersion", std::string("not an int"));
    EXPECT_EQ(bridge->Call<std::string>("GetChannel"), "vivo");
    EXPECT_TRUE(bridge->Call<bool>("IsInterstitialAdAvailableForTag", "Interstitial"));
    EXPECT_FALSE(bridge->Call<bool>("IsInterstitialAdAvailableForTag", "Other"));
    EXPECT_EQ(bridge->Call<int32_t>("GetAndroidSDKVersion"),
              0);  // a wrong kind reads as the default
    // A nullopt argument is passed as an empty BridgeValue, so the argument count stays two.
    bridge->Call("AnalyticsCustom", "e", std::nullopt);
    bridge->Call("ReportScoreToLeaderboard", int64_t{12}, "board");
    const auto calls = bridge->calls();
    // Unanswered and mistyped queries are recorded too: four queries at indices 0 to 3, then the
    // two calls at 4 and 5.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4].args, (engine::BridgeArgs{std::string("e"), engine::BridgeValue()}));
    EXPECT_EQ(calls[5].args, (engine::BridgeArgs{int64_t{12}, std::string("board")}));
    EXPECT_EQ(calls[5].className, "com.orlogame.UBridge");

    // Once disconnected, even a prepared answer is not used; the query returns its type's default.
    bridge->SetConnected(false);
    bridge->Answer("GetChannel", std::string("oppo"));
    EXPECT_EQ(bridge->Call<std::string>("GetChannel"), "");
}

TEST_F(NativeBridgeTest, TheBridgeIsDroppedWhenTheEngineRestarts) {
    testing_support::ScriptedBridge::Install();
    // Without this drop, a bridge from one engine run would leak into the next.
    h.Restart();
    EXPECT_EQ(NativeBridge::Current(), nullptr);
}

}  // namespace
