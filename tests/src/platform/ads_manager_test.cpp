/*
 * Tests when ads may be shown and what is reported about them, with the started game talking to a
 * scripted bridge. A test sets the chapter and moves the wall clock, asks the manager for an ad,
 * plays the ad's callbacks through the bridge, and then looks at the recorded bridge calls, the
 * analytics events and the answers given to the caller. Pauses and cool-downs run on the wall
 * clock, so they pass through Advance, while callbacks and popups need harness frames.
 */
#include <gtest/gtest.h>

#include "engine/core/remote_settings.h"
#include "engine/core/wall_clock.h"
#include "engine/ui/text.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/platform/ads_manager.h"
#include "tests/src/app/started_game.h"

using engine::WallClock;
using game::AdsManager;

namespace {

// The started game on a phone whose bridge has an interstitial and a rewarded ad ready
// unless told otherwise; the wall clock stands still unless a test moves it.
class AdsManagerTest : public ::testing::Test, public apptest::StartedGame {
  protected:
    // The clock is set before the game starts, so the manager's first pause counts from 12:00:00
    // exactly. The calls are cleared last, which lets tests count from zero without the calls made
    // during the start.
    AdsManagerTest() {
        WallClock::Set(WallClock::SecondsOf(2024, 5, 10, 12, 0));
        EXPECT_TRUE(Start());
        bridge->Answer("IsInterstitialAdAvailableForTag", true);
        bridge->Answer("IsIncentivizedAdAvailableForTag", true);
        ads = AdsManager::Instance();
        bridge->ClearCalls();
    }
    // Goes through the saved preference, so the manager has to read the chapter from there when an
    // ad is requested.
    void SetChapter(int chapter) {
        game::PlayerPrefsManager::SetInt(game::PrefsKeys::kChapterIndex, chapter);
    }
    // Moves the wall clock without running a frame; game time stays where it is.
    void Advance(double seconds) { WallClock::Advance(seconds); }
    // Plays the interstitial's show and hide on the bridge.
    void CloseAd() {
        bridge->Send("callback_didShowAdWithTag", "Interstitial");
        bridge->Send("callback_didHideAdWithTag", "Interstitial");
        h.StepFrames(1);
    }
    // The outcome is sent between show and hide, the plain order of a rewarded ad. The frame
    // afterwards runs before the caller looks at its answer.
    void Reward(bool earned) {
        bridge->Send("callback_didShowAdWithTag", "");
        bridge->Send(
            earned ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag", "");
        bridge->Send("callback_didHideAdWithTag", "");
        h.StepFrames(1);
    }
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, BeforeChapterFiveAnInterstitialRequestDoesNothing) {
    SetChapter(4);
    // Ten minutes are far beyond the pause, so the chapter alone can hold this request back. The
    // bridge is not even asked whether an ad is available.
    Advance(600);
    ads->PlayInterstitialAd(game::AnalyticsParams{{"from", "winpanel"}});
    EXPECT_TRUE(bridge->calls().empty());
}

// The default pause lies between the two requests: at 29 s nothing reaches the bridge, at 31 s the
// ad is shown. The refused request does not restart the pause, or the second one would come too
// early as well.
TEST_F(AdsManagerTest, NoInterstitialInTheFirstPauseAfterTheManagerIsMade) {
    SetChapter(6);
    Advance(29);
    ads->PlayInterstitialAd();
    EXPECT_TRUE(bridge->calls().empty());
    Advance(2);
    ads->PlayInterstitialAd(game::AnalyticsParams{{"from", "losepanel"}});
    EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 1);
    // The manager's own entries come first (chapter, type, action) and the caller's "from" follows
    // them.
    EXPECT_EQ(Events(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"ads_interstitial", "chapter,6,type,finish,action,start,from,losepanel"}}));
}

TEST_F(AdsManagerTest, TheNextInterstitialWaitsThePauseFromTheLastOnesClose) {
    SetChapter(6);
    Advance(40);
    ads->PlayInterstitialAd();
    ASSERT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 1);
    Advance(20);  // the ad stays up 20 s
    CloseAd();
    // The close was at 60 s. This request at 70 s is 10 s after it and is refused; the one at 91 s
    // is 31 s after it and goes through.
    Advance(10);
    ads->PlayInterstitialAd();  // 10 s after its close
    EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 1);
    Advance(21);
    ads->PlayInterstitialAd();
    EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 2);
}

// After 100 s the first pause is long over, so the refusal at 120 s can come only from the reward
// earned 20 s earlier. The availability query is counted because the pause is checked before the
// bridge is asked.
TEST_F(AdsManagerTest, ARewardedAdEarnedDelaysTheNextInterstitial) {
    SetChapter(8);
    Advance(100);
    int done = 0;
    ads->PlayIncentivizedAd("HomeUpWeaponLevel", [&](bool) { ++done; });
    Reward(true);
    ASSERT_EQ(done, 1);
    Advance(20);
    ads->PlayInterstitialAd();
    EXPECT_EQ(bridge->CountOf("IsInterstitialAdAvailableForTag"), 0);
}

TEST_F(AdsManagerTest, AnUnavailableInterstitialIsReportedWithTheNetwork) {
    // Chapter 5 is the lowest that passes the chapter rule, and 31 s is past the pause, so the
    // request gets as far as the availability query.
    SetChapter(5);
    Advance(31);
    bridge->Answer("IsInterstitialAdAvailableForTag", false);
    ads->PlayInterstitialAd();
    EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 0);
    EXPECT_EQ(Events(), (std::vector<std::pair<std::string, std::string>>{
                            {"ads_interstitialFail", "network,ReachableViaLocalAreaNetwork"}}));
}

TEST_F(AdsManagerTest, TheRemotePauseIsRead) {
    // Set after the fixture has made the manager, so a value read once at construction would miss
    // it. Six seconds exceed this pause of 5 s but not the default one, which is why the shown ad
    // proves the setting is used.
    engine::RemoteSettings::SetForTesting(R"({"show_interstitial_ads_time": 5})");
    SetChapter(9);
    Advance(6);
    ads->PlayInterstitialAd();
    EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 1);
}

TEST_F(AdsManagerTest, TheTaggedInterstitialSkipsTheChapterRule) {
    SetChapter(1);
    Advance(31);
    ads->PlayInterstitialAdForTag(std::nullopt, "award_end");
    ASSERT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), 1);
    // The same tag must go to both the query and the show call, or the ad checked would not be the
    // ad shown.
    EXPECT_EQ(bridge->CallsOf("IsInterstitialAdAvailableForTag")[0].Text(), "award_end");
    EXPECT_EQ(bridge->CallsOf("ShowInterstitialAdForTag")[0].Text(), "award_end");
}

TEST_F(AdsManagerTest, AnEarnedRewardIsReportedAndAnswered) {
    std::vector<bool> results;
    ads->PlayIncentivizedAdForTag(
        "WinPanel_DoubleGold", "doublegold", [&](bool ok) { results.push_back(ok); },
        game::AnalyticsParams{{"from", "win"}});
    EXPECT_EQ(bridge->CallsOf("ShowIncentivizedAdForTag")[0].Text(), "doublegold");
    Reward(true);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    // Here the caller's entries lead and the manager's adsKey and action come after them, the
    // reverse of the interstitial event.
    EXPECT_EQ(Events(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"rewardedVideo_", "from,win,adsKey,WinPanel_DoubleGold,action,finish"}}));
    EXPECT_FALSE(ads->IsRewardVideoCD("WinPanel_DoubleGold"));  // no cool-down asked for
}

TEST_F(AdsManagerTest, AnAdClosedWithoutRewardReportsACancelAndAnswersNo) {
    std::vector<bool> results;
    ads->PlayIncentivizedAd("SkinPanelGetGold", [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(bridge->CallsOf("ShowIncentivizedAdForTag")[0].Text(), "");
    Reward(false);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // The caller gave no parameters, so the event holds just the manager's entries. A cancel
    // carries no network entry, unlike an ad that was not ready.
    EXPECT_EQ(Events(), (std::vector<std::pair<std::string, std::string>>{
                            {"rewardedVideoFail_", "action,fail,reason,cancel"}}));
}

// The manager remembers the last failed key and reports a failure when the key differs from it.
// The requests OfflineX2, OfflineX2, WinPanel_getSkin, OfflineX2 therefore give three events: the
// second is dropped, but the last counts again because another key came between.
TEST_F(AdsManagerTest, NotReadyShowsTheTipNeverAnswersAndReportsEachKeyOnceInARow) {
    bridge->Answer("IsIncentivizedAdAvailableForTag", false);
    int answers = 0;
    auto count = [&](bool) { ++answers; };
    ads->PlayIncentivizedAd("OfflineX2", count);
    ads->PlayIncentivizedAd("OfflineX2", count);
    EXPECT_EQ(CountEvents("rewardedVideoFail_"), 1);
    EXPECT_EQ(Events()[0].second,
              "action,fail,reason,notready,network,ReachableViaLocalAreaNetwork");
    ads->PlayIncentivizedAd("WinPanel_getSkin", count);
    ads->PlayIncentivizedAd("OfflineX2", count);
    EXPECT_EQ(CountEvents("rewardedVideoFail_"), 3);
    EXPECT_EQ(ads->lastFailType, "OfflineX2");
    // The tip shows the text of "@adsunload".
    game::PopupTipsPanel* tip = game::PopupTipsPanel::mPopupTipsPanel();
    ASSERT_NE(tip, nullptr);
    engine::Transform* text = tip->transform()->Find("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->gameObject()->GetComponent<engine::Text>()->text,
              "No video is ready yet. Please try again later.");
    // Leaves time for a late answer to arrive before the count is checked.
    h.StepSeconds(3);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(bridge->CountOf("ShowIncentivizedAdForTag"), 0);
}

// The end of the cool-down is stored as text under "RewardVideoCD_" plus the key. With no entry
// the end is EarliestDateTime, which lies in the past and so means no cool-down.
TEST_F(AdsManagerTest, ACoolDownRunsFromTheEarnedReward) {
    EXPECT_FALSE(ads->IsRewardVideoCD("RewardWeapons"));
    EXPECT_EQ(ads->GetRewardVideoCDEndTime("RewardWeapons"), AdsManager::EarliestDateTime());
    // The last argument asks for the cool-down; the missing callback must not stop it from being
    // stored.
    ads->PlayIncentivizedAd("RewardWeapons", nullptr, std::nullopt, true);
    Reward(true);
    EXPECT_TRUE(ads->IsRewardVideoCD("RewardWeapons"));
    EXPECT_EQ(game::PlayerPrefsManager::GetString("RewardVideoCD_RewardWeapons"),
              "2024-05-10 12:00:30.000");
    EXPECT_DOUBLE_EQ(ads->GetRewardVideoCDEndTime("RewardWeapons"),
                     WallClock::SecondsOf(2024, 5, 10, 12, 0, 30));
    Advance(29);
    EXPECT_TRUE(ads->IsRewardVideoCD("RewardWeapons"));
    // Exactly 30 s after the reward: the end time itself no longer belongs to the cool-down.
    Advance(1);
    EXPECT_FALSE(ads->IsRewardVideoCD("RewardWeapons"));

    // Text that does not parse counts as no entry, so a damaged preference cannot block an ad for
    // good.
    game::PlayerPrefsManager::SetString("RewardVideoCD_Bad", "tomorrow");
    EXPECT_EQ(ads->GetRewardVideoCDEndTime("Bad"), AdsManager::EarliestDateTime());
}

TEST_F(AdsManagerTest, TheStoredDateTimeReadsBackTheSame) {
    // The text has three decimals, hence the tolerance of one millisecond. The values cover a leap
    // day, the last second before midnight and a fraction below a tenth.
    for (double t :
         {WallClock::SecondsOf(2024, 2, 29, 23, 59, 59.5), WallClock::SecondsOf(1999, 12, 31),
          WallClock::SecondsOf(2030, 1, 1, 0, 0, 0.125)}) {
        const auto back = AdsManager::ParseLocalDateTime(AdsManager::FormatLocalDateTime(t));
        ASSERT_TRUE(back);
        EXPECT_NEAR(*back, t, 1e-3) << AdsManager::FormatLocalDateTime(t);
    }
    // Refused here are a month of 13, a time without milliseconds and a character after the end;
    // the parser must consume the whole text.
    for (const char* bad :
         {"", "2024-13-01 00:00:00.000", "2024-05-10 12:00:00", "2024-05-10 12:00:00.000x"})
        EXPECT_FALSE(AdsManager::ParseLocalDateTime(bad)) << bad;
}

// While the flag is unset, ShowBanner hides the banner instead of showing it. That accounts for
// the first of the two HideBanner calls at the end; the second is the explicit one, so showing
// with the flag set adds none.
TEST_F(AdsManagerTest, TheBannerFollowsTheFirstLoadingFlag) {
    ads->ShowBanner();
    EXPECT_EQ(bridge->CountOf("HideBanner"), 1);
    EXPECT_EQ(bridge->CountOf("ShowBanner"), 0);
    game::PlayerPrefsManager::SetBool(game::PrefsKeys::kFirstLoadingBan, true);
    ads->ShowBanner();  // without the remote banner switch, at the bottom
    ASSERT_EQ(bridge->CountOf("ShowBanner"), 1);
    EXPECT_EQ(bridge->CallsOf("ShowBanner")[0].args,
              (engine::BridgeArgs{false, std::string("Banner")}));
    ads->HideBanner();
    EXPECT_EQ(bridge->CountOf("HideBanner"), 2);
}

// On a clash the manager's own value stays (chapter 7, not 99) and a warning names the key. The
// caller's other entries are still added.
TEST_F(AdsManagerTest, CallerEntriesThatClashAreLeftOut) {
    SetChapter(7);
    Advance(31);
    ads->PlayInterstitialAd(game::AnalyticsParams{{"chapter", 99}, {"from", "chapter_end"}});
    EXPECT_EQ(Events()[0].second, "chapter,7,type,finish,action,start,from,chapter_end");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "\"chapter\" clashes"));
}

}  // namespace
