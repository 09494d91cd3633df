/*
 * Drives the application object on a phone and on a desktop platform and checks what reaches the
 * native bridge and what comes back. On the phone a test sets the bridge's answers, makes a
 * request, sends native callbacks by name and steps frames before it looks at the result. A
 * rewarded request passes through show, reward and hide callbacks, and without the hide it stays
 * open. On the desktop ads finish on the spot without the bridge. The wall clock, remote settings
 * and preferences are shared state, so they have to be set before the call that reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_system.h"
#include "engine/core/remote_settings.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "src/platform/analytics_manager.h"
#include "src/platform/desktop_analytics.h"
#include "src/platform/orlo_application_platform.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/ui_feedback.h"
#include "tests/src/platform/platform_fixture.h"

using engine::BridgeValue;
using engine::Time;
using game::OrloApplication;

namespace {

// Runs each test with the phone platform and plays the native side of an ad through the bridge.
// The helpers only send callbacks; the tests step at least one frame before they check the effect.
class PhonePlatform : public ::testing::Test, public platformtest::PlatformFixture {
  protected:
    // Counts the completions of one rewarded request and keeps the last result.
    struct Outcome {
        // A count and not a flag, so that a second completion of the same request shows up.
        int calls = 0;
        bool rewarded = false;
    };
    // The callback holds a reference to the outcome, so the outcome must live for as long as a
    // completion can still arrive.
    OrloApplication::RewardCompleted Track(Outcome& o) {
        return [&o](bool r) {
            ++o.calls;
            o.rewarded = r;
        };
    }
    // None of the requests in these tests uses the tag "t", so completion must not depend on the
    // callback's tag matching the request's.
    void Show() { bridge->Send("callback_didShowAdWithTag", "t"); }
    void Hide() { bridge->Send("callback_didHideAdWithTag", "t"); }
    void Reward() { bridge->Send("callback_didCompleteAdWithTag", "t"); }
    void Refuse() { bridge->Send("callback_didFailToCompleteAdWithTag", "t"); }
};

TEST_F(PhonePlatform, CreationNamesTheObjectAndKeepsItAcrossScenes) {
    EXPECT_EQ(app->gameObject()->name(), "__orloapplication__");
    EXPECT_TRUE(app->gameObject()->dontDestroyOnLoad());
    // Without remote settings ads are allowed and banners are not.
    EXPECT_TRUE(app->CanAdsByRemote);
    EXPECT_FALSE(app->CanShowBannerRemote);
    EXPECT_EQ(std::string(app->platform().name()), "phone");
}

TEST_F(PhonePlatform, RewardBeforeHideCompletesTrueAtTheHide) {
    Outcome o;
    app->ShowIncentivizedAd(Track(o));
    EXPECT_EQ(bridge->CountOf("ShowIncentivizedAdForTag"), 1);
    // A request without a tag sends an empty text and not a default name, unlike the interstitials
    // below.
    EXPECT_EQ(bridge->CallsOf("ShowIncentivizedAdForTag")[0].Text(), "");
    Show();
    Reward();
    // The reward alone must not complete the request, since the ad is still on screen.
    h.StepFrames(1);
    EXPECT_EQ(o.calls, 0);
    Hide();
    h.StepFrames(1);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.rewarded);
    // Three seconds is longer than the wait for a late reward, so a timeout left running after the
    // completion would raise the count to 2.
    h.StepSeconds(3);
    EXPECT_EQ(o.calls, 1);
}

TEST_F(PhonePlatform, ALateRewardWithinTheWaitCompletesTrueAtTheReward) {
    Outcome o;
    // The last argument is the number of seconds a reward may still arrive after the hide.
    app->ShowIncentivizedAdForTag("skin", Track(o), 2.0f);
    Show();
    Hide();
    // Half of the 2 second wait is over: neither the hide nor the time so far may settle the
    // request.
    h.StepSeconds(1.0f);
    EXPECT_EQ(o.calls, 0);
    Reward();
    h.StepFrames(1);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.rewarded);
    // This goes to about 3 seconds after the hide, past the end of the wait, which must not add a
    // false result to the true one.
    h.StepSeconds(2);
    EXPECT_EQ(o.calls, 1);
}

TEST_F(PhonePlatform, NoRewardCompletesFalseOnceTheWaitAfterHideIsOver) {
    Outcome o;
    app->ShowIncentivizedAd(Track(o));
    Show();
    Hide();
    // The request gives no wait of its own. Still open at 1.9 seconds and finished at 2.1, the
    // default wait lies between the two.
    h.StepSeconds(1.9f);
    EXPECT_EQ(o.calls, 0);
    h.StepSeconds(0.2f);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.rewarded);
}

TEST_F(PhonePlatform, ARefusedRewardBeforeHideCompletesFalseAtTheHide) {
    Outcome o;
    app->ShowIncentivizedAd(Track(o));
    Show();
    // A refusal settles the result before the hide, so the hide completes at once with false and
    // the wait for a late reward is skipped.
    Refuse();
    Hide();
    h.StepFrames(1);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.rewarded);
}

TEST_F(PhonePlatform, WithoutAHideTheCompletionNeverComes) {
    Outcome o;
    app->ShowIncentivizedAd(Track(o));
    Show();
    Reward();
    Time::SetTimeScale(1);  // even with the game clock running
    // Longer than the default wait, which runs from the hide: with no hide there is nothing to
    // time out, and the reward stays pending.
    h.StepSeconds(5);
    EXPECT_EQ(o.calls, 0);
}

TEST_F(PhonePlatform, ARewardedAdShownTwiceCompletesOnlyTheSecondRequestOnce) {
    Outcome first, second;
    app->ShowIncentivizedAd(Track(first));
    // The second request replaces the first, whose callback is dropped and gets no result, not
    // even false.
    app->ShowIncentivizedAd(Track(second));
    Show();
    Reward();
    Hide();
    h.StepSeconds(3);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.rewarded);
    // Zero covers the handlers of both requests. One left behind would react to the hide or reward
    // of a later ad.
    EXPECT_EQ(app->onDidHideAd.Count(), 0);  // handlers gone after the finish
    EXPECT_EQ(app->onDidCompleteAdRewards.Count(), 0);
}

TEST_F(PhonePlatform, RepeatedHideAndRewardCallbacksDoNotCompleteTwice) {
    Outcome o;
    app->ShowIncentivizedAd(Track(o));
    Show();
    Hide();
    Hide();
    // The reward comes 0.5 seconds after the first hide, inside the wait, so the result is true.
    // The second reward and the third hide then find a request that is already finished.
    h.StepSeconds(0.5f);
    Reward();
    Reward();
    Hide();
    h.StepSeconds(3);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.rewarded);
}

TEST_F(PhonePlatform, TheGameIsFrozenBetweenShowAndHideAndComesBackAsItWas) {
    auto& audio = engine::AudioSystem::Instance();
    // Volume and time scale start at values other than 1, so that putting back a fixed default
    // would not pass for restoring the saved ones.
    audio.SetVolume(0.8f);
    Time::SetTimeScale(0.5f);
    float gameClockTicks = 0;
    // Adds up the scaled frame time, which is 0 while the time scale is 0. A local class cannot
    // use the local variables of the function around it, so it gets a pointer to the total.
    struct Ticker : engine::Behaviour {
        float* ticks = nullptr;
        void Update() override { *ticks += Time::deltaTime(); }
    };
    engine::GameObject::Create("ticker")->AddComponent<Ticker>()->ticks = &gameClockTicks;

    app->ShowInterstitialAd();  // unavailable: nothing shows, nothing freezes
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);

    Show();
    Show();  // a repeated show must not save the frozen scale
    h.StepFrames(1);
    EXPECT_TRUE(app->adShowing());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(audio.volume(), 0.0f);
    // Taken after the frame in which the freeze is seen, because time counted before that is
    // allowed.
    const float frozenAt = gameClockTicks;
    // The harness goes on stepping frames while the game clock stands still, so Update is given
    // its chance to add time.
    h.StepSeconds(2);
    EXPECT_EQ(gameClockTicks, frozenAt);
    Hide();
    h.StepFrames(1);
    EXPECT_FALSE(app->adShowing());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(audio.volume(), 0.8f);
    Hide();  // a second hide changes nothing
    // A scale set after the ad is over belongs to the game. The 0.5 saved for the ad must not come
    // back with the extra hide.
    Time::SetTimeScale(0.25f);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_GT(gameClockTicks, frozenAt);
}

TEST_F(PhonePlatform, AnUnavailableInterstitialCompletesAtOnceAndNeverShows) {
    int done = 0;
    app->ShowInterstitialAdForTag("Interstitial", [&] { ++done; });
    // Checked without stepping a frame: the completion runs inside the call, so callers must
    // expect their callback before the call returns.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bridge->CountOf("IsInterstitialAdAvailableForTag"), 1);
    EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 0);
    app->ShowStaticInterstitialAd([&] { ++done; });
    EXPECT_EQ(done, 2);
    // The static kind has its own default tag and its own bridge methods, and does not fall back
    // on the ordinary interstitial.
    EXPECT_EQ(bridge->CallsOf("IsStaticInterstitialAdAvailableForTag")[0].Text(),
              "StaticInterstitial");
    EXPECT_EQ(bridge->CountOf("ShowStaticInterstitialAdForTag"), 0);
}

TEST_F(PhonePlatform, AnAvailableInterstitialCompletesOnceAtItsHide) {
    // The answer is tied to this tag, so the ad counts as available only if the request asks with
    // "Interstitial" as its default.
    bridge->Answer("IsInterstitialAdAvailableForTag", "Interstitial", true);
    int done = 0;
    app->ShowInterstitialAd([&] { ++done; });
    ASSERT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 1);
    EXPECT_EQ(bridge->CallsOf("ShowInterstitialAdForTag")[0].Text(), "Interstitial");
    Show();
    h.StepFrames(1);
    // Showing the ad is not enough; what waits for the interstitial goes on only when it is
    // hidden.
    EXPECT_EQ(done, 0);
    Hide();
    Hide();
    h.StepFrames(2);
    EXPECT_EQ(done, 1);
}

TEST_F(PhonePlatform, RemoteSwitchesGateAdsAndBanners) {
    // The bridge says yes for the whole test, so a false answer further down can only come from
    // the switch.
    bridge->Answer("IsIncentivizedAdAvailableForTag", true);
    app->ShowBanner(true);  // "EnableBanner" is off by default
    EXPECT_EQ(bridge->CountOf("ShowBanner"), 0);
    // This call passes over the banner switch only. It still obeys CanAdsByRemote, as the last
    // part of the test shows.
    app->ShowBannerNoRemote(false);
    ASSERT_EQ(bridge->CountOf("ShowBanner"), 1);
    EXPECT_EQ(bridge->CallsOf("ShowBanner")[0].args,
              (engine::BridgeArgs{false, std::string("Banner")}));
    app->CanShowBannerRemote = true;
    app->ShowBanner(true, "home");
    EXPECT_EQ(bridge->CallsOf("ShowBanner")[1].args,
              (engine::BridgeArgs{true, std::string("home")}));
    EXPECT_TRUE(app->IsIncentivizedAdAvailable());

    // This switch stands above the others: with it off even the call that ignores the banner
    // switch does nothing.
    app->CanAdsByRemote = false;
    bridge->ClearCalls();
    app->ShowBanner(true, "home");
    app->ShowBannerNoRemote(true);
    EXPECT_FALSE(app->IsIncentivizedAdAvailable());
    EXPECT_FALSE(app->IsInterstitialAdAvailable());
    // Availability is refused before the bridge is asked, so not even a question may be recorded.
    EXPECT_TRUE(bridge->calls().empty());
}

TEST_F(PhonePlatform, RemoteSettingsAreReadAtCreation) {
    // Set before the component is added, because the values are read once at creation. The
    // fixture's own object already exists, so a second one is needed.
    engine::RemoteSettings::SetForTesting(R"({"EnableBanner": true, "CanAdsByRemote": false})");
    auto* other = engine::GameObject::Create("Other")->AddComponent<game::OrloApplicationImp>();
    EXPECT_TRUE(other->CanShowBannerRemote);
    EXPECT_FALSE(other->CanAdsByRemote);
}

TEST_F(PhonePlatform, AnalyticsReachTheBridgeFlattenedOrNull) {
    // Parameters travel as one text of alternating keys and values joined by commas: chapter with
    // 3 and from with losepanel become "chapter,3,from,losepanel".
    const game::AnalyticsParams params{{"chapter", 3}, {"from", "losepanel"}};
    const game::AnalyticsParams empty;
    app->AnalyticsCustom("chapter_start", &params);
    app->AnalyticsCustom("one", "key", "5");
    app->AnalyticsCustom("bare");
    // An empty map is not the same as no map: it is sent as an empty text, while the bare event
    // above sends a null value.
    app->AnalyticsCustom("empty", &empty);
    app->AnalyticsCustomSingleParam("single", "True");
    const auto calls = bridge->CallsOf("AnalyticsCustom");
    // Five events were sent, but the single parameter one goes through a bridge method of its own.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].args, (engine::BridgeArgs{std::string("chapter_start"),
                                                 std::string("chapter,3,from,losepanel")}));
    EXPECT_EQ(calls[1].args, (engine::BridgeArgs{std::string("one"), std::string("key,5")}));
    EXPECT_EQ(calls[2].args, (engine::BridgeArgs{std::string("bare"), BridgeValue()}));
    EXPECT_EQ(calls[3].args, (engine::BridgeArgs{std::string("empty"), std::string("")}));
    EXPECT_EQ(bridge->CallsOf("AnalyticsCustomSingleParam")[0].args,
              (engine::BridgeArgs{std::string("single"), std::string("True")}));
}

TEST_F(PhonePlatform, TheAnalyticsFrontDoorSendsThroughThePlatformObject) {
    game::AnalyticsManager::Send("LoginTimes", "Install", {{"data", "install"}, {"level_count", 3}},
                                 true);
    // With true as the last argument an event goes out once. The repeat is dropped although its
    // parameters differ, so the name decides and not the content.
    game::AnalyticsManager::Send("LoginTimes", "Install", {{"data", "install"}}, true);
    game::AnalyticsManager::Send("rewardedVideo", game::AnalyticsParams{{"action", "finish"}},
                                 false);
    const auto calls = bridge->CallsOf("AnalyticsCustom");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (engine::BridgeArgs{std::string("LoginTimes_Install"),
                                                 std::string("data,install,level_count,3")}));
    // Event names are joined from two parts with an underscore, which stays even when the second
    // part is missing.
    EXPECT_EQ(calls[1].Text(), "rewardedVideo_");
    // Once the platform object is destroyed the front door must not keep using it; the current
    // platform is then the desktop one.
    engine::DestroyImmediate(app->gameObject());
    EXPECT_NE(dynamic_cast<game::DesktopAnalytics*>(&game::AnalyticsPlatform::Current()), nullptr);
}

TEST_F(PhonePlatform, DeviceCallsUseTheBridgeKinds) {
    bridge->Answer("GetAndroidSDKVersion", int32_t{30});
    bridge->Answer("GetUDID", std::string("id-1"));
    bridge->Answer("IsLeaderboardSupported", true);
    EXPECT_EQ(app->GetSystemVersion(), 30);
    EXPECT_EQ(app->udid(), "id-1");
    // The score 1 << 33 is 8589934592, more than 32 bits can hold. Cut to 32 bits it would arrive
    // as 0.
    EXPECT_TRUE(app->ReportScoreToLeaderboard(int64_t{1} << 33, "best"));
    EXPECT_EQ(bridge->CallsOf("ReportScoreToLeaderboard")[0].args,
              (engine::BridgeArgs{int64_t{1} << 33, std::string("best")}));
    EXPECT_TRUE(app->ShowAchievements());
    EXPECT_EQ(bridge->CountOf("ShowAchievement"), 1);
    app->ShowPrivacy(OrloApplication::PrivacyType::Feedback);
    // The privacy type crosses the bridge as its number, so changing the order of the enum would
    // change what the native side receives.
    EXPECT_EQ(bridge->CallsOf("ShowPrivacy")[0].args, (engine::BridgeArgs{int32_t{3}}));
    app->ShowGifAds(1, 2, 90, 0.5f);
    EXPECT_EQ(bridge->CallsOf("ShowGifAds")[0].args,
              (engine::BridgeArgs{int32_t{1}, int32_t{2}, int32_t{90}, 0.5f}));
    app->Share("look", "/tmp/x.png");
    // Only the picture path is passed on; the caption "look" does not reach the bridge.
    EXPECT_EQ(bridge->CallsOf("Share")[0].args, (engine::BridgeArgs{std::string("/tmp/x.png")}));
    app->UmengLevelFail("7", 120);
    EXPECT_EQ(bridge->CallsOf("UmengLevelFail")[0].args,
              (engine::BridgeArgs{std::string("7"), int32_t{120}}));
    // No answer was set for this question, and that reads as false.
    EXPECT_FALSE(app->IsNeedShowPrivacy());
}

TEST_F(PhonePlatform, VibrationIsSentOnlyWhileSwitchedOn) {
    app->TapticImpact(OrloApplication::TapticImpactType::Heavy);
    // The first impact went out with no flag stored by this test, while a stored 0 holds the
    // second one back.
    engine::Preferences::SetInt("is_vibrate_on", 0);
    app->TapticImpact(OrloApplication::TapticImpactType::Light);
    const auto calls = bridge->CallsOf("TapticImpact");
    ASSERT_EQ(calls.size(), 1u);
    // Heavy is sent as 2. The Light impact would have been a second call.
    EXPECT_EQ(calls[0].args, (engine::BridgeArgs{int32_t{2}}));
}

TEST_F(PhonePlatform, GameAndWidgetVibrationsReachTheBridgeThrottled) {
    // The cool-down follows the wall clock, so the test holds it still: the second impact comes at
    // the same instant as the first and is dropped, and one second later the next passes.
    engine::WallClock::Set(engine::WallClock::SecondsOf(2024, 5, 10, 12, 0));
    game::UIFeedback::Taptic(game::TapticImpactType::Medium);
    game::UIFeedback::Taptic(game::TapticImpactType::Heavy);  // inside the cool-down
    engine::WallClock::Advance(1);
    game::SKTools::TapticImpact(OrloApplication::TapticImpactType::Heavy);
    // Put back before the ASSERT_EQ below, which leaves the test on failure and would otherwise
    // let later tests run on the fixed clock.
    engine::WallClock::UseRealClock();
    const auto calls = bridge->CallsOf("TapticImpact");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (engine::BridgeArgs{int32_t{1}}));
    EXPECT_EQ(calls[1].args, (engine::BridgeArgs{int32_t{2}}));
}

// The whole text has to match apart from case: a leading space is not trimmed, and a name that is
// not recognised gives unknown.
TEST_F(PhonePlatform, TheChannelIsParsedIgnoringCase) {
    struct Case {
        const char* text;
        OrloApplication::Channel channel;
    };
    for (const Case& c : {Case{"vivo", OrloApplication::Channel::vivo},
                          Case{"VIVO", OrloApplication::Channel::vivo},
                          Case{"Oppo_Mini", OrloApplication::Channel::oppo_mini},
                          Case{"m4399", OrloApplication::Channel::m4399},
                          Case{"huawei", OrloApplication::Channel::unknown},
                          Case{"", OrloApplication::Channel::unknown},
                          Case{" vivo", OrloApplication::Channel::unknown}}) {
        // The answer changes on each pass with the same application object, so the channel must be
        // read anew and not kept from the first call.
        bridge->Answer("GetChannel", std::string(c.text));
        EXPECT_EQ(app->channel(), c.channel) << c.text;
    }
}

TEST_F(PhonePlatform, TheNotificationPermissionResultIsReportedOnce) {
    // Neither "1" nor "0", so nothing is stored and the one report is not used up.
    bridge->Send("callback_registerNotificationResult", "maybe");
    h.StepFrames(1);
    EXPECT_FALSE(engine::Preferences::HasKey("regNotifyResult"));
    bridge->Send("callback_registerNotificationResult", "1");
    // The first valid result stands: this one changes neither the stored 1 nor the number of
    // events.
    bridge->Send("callback_registerNotificationResult", "0");
    bridge->Send("callback_registerNotification_launch");
    h.StepFrames(1);
    EXPECT_EQ(engine::Preferences::GetInt("regNotifyResult", -1), 1);
    const auto calls = bridge->CallsOf("AnalyticsCustom");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args,
              (engine::BridgeArgs{std::string("regNotifyResult"), std::string("result,True")}));
    EXPECT_EQ(calls[1].args, (engine::BridgeArgs{std::string("regNotifyLanuch"), BridgeValue()}));
}

TEST_F(PhonePlatform, CommonNotificationsAreScheduledFromTheWallClock) {
    // The late evening case: the next-day message is due at 22:00 on the 11th, 22.5 hours or 81000
    // seconds away, and the wait is passed as a float.
    engine::WallClock::Set(engine::WallClock::SecondsOf(2024, 5, 10, 23, 30));
    app->AddCommonLocalNotifications("tomorrow", "noon", "evening");
    engine::WallClock::UseRealClock();
    const auto calls = bridge->CallsOf("AddLocalNotification");
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].args, (engine::BridgeArgs{std::string("tomorrow"), 81000.0f}));
    EXPECT_EQ(calls[1].Text(), "noon");
    // Entries 1 to 3 carry the noon text and entries 4 to 6 the evening text.
    EXPECT_EQ(calls[6].Text(), "evening");
}

TEST_F(PhonePlatform, OtherCallbacksRaiseTheirEvents) {
    int clicks = 0, banners = 0, shortcuts = 0;
    std::vector<std::pair<bool, std::string>> logins;
    std::string shared;
    app->onADWasClicked.Add([&] { ++clicks; });
    app->onBannerWasClicked.Add([&] { ++banners; });
    app->onInstallShortcutSuccess.Add([&] { ++shortcuts; });
    app->onFacebookLogin.Add([&](bool ok, std::string id) { logins.emplace_back(ok, id); });
    // The share result is handed to the callback as the raw text, here "0", and is not turned into
    // a bool.
    app->FBShareText("hi", "#tag", [&](const std::string& r) { shared = r; });
    EXPECT_EQ(bridge->CallsOf("FBShareText")[0].args,
              (engine::BridgeArgs{std::string("hi"), std::string("#tag")}));
    for (const char* c : {"callback_didClickAdWithTag", "callback_bannerWasClicked"})
        bridge->Send(c, "x");
    bridge->Send("callback_didInstallShortcut");
    bridge->Send("callback_completeFacebookLogin", "u1");
    bridge->Send("callback_failedFacebookLogin");
    bridge->Send("callback_fbShareResult", "0");
    // One frame is enough for all six callbacks, and the two logins must keep the order in which
    // they were sent.
    h.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(shortcuts, 1);
    // A failed login has no id, so listeners get an empty one together with false.
    EXPECT_EQ(logins, (std::vector<std::pair<bool, std::string>>{{true, "u1"}, {false, ""}}));
    EXPECT_EQ(shared, "0");
    // The log line is the callback name followed directly by its argument, here "x".
    EXPECT_TRUE(h.log().Contains("NAV-callback_didClickAdWithTagx"));
}

TEST_F(PhonePlatform, AGoneBridgeAnswersFalseAndNothingBreaks) {
    bridge->Answer("IsIncentivizedAdAvailableForTag", true);
    // The answer set above is still yes, so false shows that a lost connection wins over it.
    bridge->SetConnected(false);
    EXPECT_FALSE(app->IsIncentivizedAdAvailable());
    EXPECT_EQ(app->channel(), OrloApplication::Channel::unknown);
    // From here no bridge is installed at all, a different case from one that is there but not
    // connected. Calls then do nothing and questions give false or an empty text.
    engine::NativeBridge::Install(nullptr);
    EXPECT_FALSE(app->IsIncentivizedAdAvailable());
    app->ShowBannerNoRemote(true);
    EXPECT_EQ(app->udid(), "");
}

class DesktopPlatform : public ::testing::Test, public platformtest::PlatformFixture {
  protected:
    // The platform is passed to the fixture's constructor, because the application object already
    // exists when a test body starts.
    DesktopPlatform() : PlatformFixture(engine::RuntimePlatform::Desktop) {}
};

TEST_F(DesktopPlatform, AdsFinishAtOnceAndNothingReachesTheBridge) {
    EXPECT_EQ(std::string(app->platform().name()), "desktop");
    int interstitials = 0, rewards = 0;
    bool rewarded = false;
    app->ShowInterstitialAdForTag("Interstitial", [&] { ++interstitials; });
    app->ShowIncentivizedAd([&](bool r) {
        ++rewards;
        rewarded = r;
    });
    // Both completions run inside the calls, with no frame stepped, and the rewarded ad counts as
    // watched.
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(h.log().Contains("ShowInterstitialAd:Interstitial"));
    EXPECT_TRUE(h.log().Contains("ad placeholder: rewarded ad"));
    // Availability varies from call to call here, so only a wide range is checked. At even odds
    // about 100 of 200 would be expected with a standard deviation near 7, while a fixed answer
    // would give 0 or 200 and fail.
    int available = 0;
    for (int i = 0; i < 200; ++i)
        available += app->IsInterstitialAdAvailable();
    EXPECT_GT(available, 50);
    EXPECT_LT(available, 150);
    EXPECT_EQ(app->channel(), OrloApplication::Channel::android_googleplay);
    EXPECT_EQ(app->udid(), "udid");
    EXPECT_FALSE(app->IsNativeAdAvailable());
    EXPECT_NE(app->LoadNativeAdInfo().find("#^#"), std::string::npos);
    std::string fb;
    app->FBShareImage("#t", "/p.png", [&](const std::string& r) { fb = r; });
    EXPECT_EQ(fb, "1");
    // Covers all the calls above, so a desktop path that asked the bridge even once would fail
    // here.
    EXPECT_TRUE(bridge->calls().empty());
}

TEST_F(DesktopPlatform, AnalyticsGoToTheConsoleAndTheDailyLogFile) {
    const game::AnalyticsParams params{{"data", "OpenGame"}, {"level_count", 3}};
    app->AnalyticsCustom("LoginTimes_OpenGame", &params);
    app->AnalyticsCustom("kv", "k", "2");
    app->AnalyticsCustom("bare");
    // A null map takes the same path as a filled one and leaves "nomap : ", while the call without
    // parameters writes the bare name.
    app->AnalyticsCustom("nomap", nullptr);
    // The console line has a prefix that the file line lacks. Each pair ends with a space, so the
    // text ends with one too.
    EXPECT_TRUE(h.log().Contains("通用统计:LoginTimes_OpenGame : data:OpenGame level_count:3 "));
    EXPECT_TRUE(h.log().Contains("通用统计:kv key:k value:2"));
    const std::string file = game::DesktopAnalytics::TodayFile();
    EXPECT_EQ(std::filesystem::path(file).parent_path(), h.dataDir() / "log");
    // Read while the application is still running, so each line must have reached the file by now
    // and not wait for shutdown.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"LoginTimes_OpenGame : data:OpenGame level_count:3 ",
                                               "kv key:k value:2", "bare", "nomap : "}));
}

TEST_F(DesktopPlatform, TheBaseBehavioursHold) {
    EXPECT_EQ(app->GetSystemVersion(), -1);
    EXPECT_FALSE(app->leaderboardSupported());
    EXPECT_FALSE(app->ReportScoreToLeaderboard(5, "b"));
    EXPECT_TRUE(app->IsInstallShortcut());
    EXPECT_TRUE(app->GetAvidlyAdConfigWithPlacementID("p").empty());
    // Set to true beforehand, so that false afterwards must have come from the callback.
    bool called = false, ok = true;
    std::string id;
    app->FacebookLogin([&](bool o, const std::string& i) {
        called = true;
        ok = o;
        id = i;
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(id, "none");
    // Two by one pixels at 4 bytes each need exactly 8 bytes. The picture is first saved as a file
    // and then shared by its path.
    game::SharePicture picture{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
    app->Share("caption", picture);
    EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "temp_share_image.png"));
    EXPECT_TRUE(h.log().Contains("temp_share_image.png"));
    // Three by three pixels would need 36 bytes, but only 2 are given.
    app->Share(game::SharePicture{3, 3, {1, 2}});  // inconsistent: reported, nothing shared
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "cannot be saved"));
}

}  // namespace
