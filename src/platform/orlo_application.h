#pragma once
// The platform object: the one component through which the game reaches what lives
// outside it on a phone (ads, analytics, notifications, vibration, sharing, rating,
// log-in, leaderboards, store dialogs, channel and device id). The operations forward
// to the platform's implementation (OrloApplicationPlatform): the native bridge on a
// phone, a simulation on a desktop. Bridge callbacks arrive as messages named
// "callback_..." on the main thread; a full-screen ad freezes the game (time scale and
// audio volume 0) from its show callback to its hide callback.
//
// Game code reaches it through GameApplication::Instance().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/component.h"
#include "src/platform/analytics_platform.h"
#include "src/platform/share_picture.h"

namespace game {

class OrloApplicationPlatform;

class OrloApplication : public engine::Behaviour, public AnalyticsPlatform {
    RAILSHOT_COMPONENT(OrloApplication, engine::Behaviour)
  public:
    enum class Channel {
        ios_appstore = 0,
        android_googleplay = 1,
        oppo = 2,
        vivo = 3,
        m4399 = 4,
        orlosoft = 5,
        oppo_mini = 6,
        unknown = 7
    };
    enum class TapticImpactType { Light = 0, Medium = 1, Heavy = 2 };
    enum class PrivacyType { Privacy = 1, Rules = 2, Feedback = 3 };

    using Completed = std::function<void()>;
    using RewardCompleted = std::function<void(bool)>;  // true: the reward was earned
    using ShareCallback = std::function<void(const std::string&)>;
    using FacebookLoginCallback = std::function<void(bool, const std::string&)>;

    static constexpr float kDefaultRewardWait = 2.0f;  // seconds after hide for a late reward

    OrloApplication();
    ~OrloApplication() override;

    // ---- events -----------------------------------------------------------------
    ED_Void onBannerWasClicked, onADWasClicked, onDidShowAd, onDidHideAd, onDidCompleteAdRewards,
        onDidCompleteAdRewardsFailed, onInstallShortcutSuccess;
    ED_2Param<bool, std::string> onFacebookLogin;

    // Whether the last shown rewarded ad reported its reward.
    bool HasGettedADRewards() const { return hasGettedADRewards_; }
    bool CanAdsByRemote = true;        // remote "CanAdsByRemote"
    bool CanShowBannerRemote = false;  // remote "EnableBanner"
    ShareCallback mShareCallback;
    float saveTimeScale = 1;  // the game's time scale while an ad shows
    // True between an ad's show callback and its hide callback.
    bool adShowing() const { return adShowing_; }

    // ---- ads ----------------------------------------------------------------------
    void ShowBanner(bool isTop, const std::string& tag);
    void ShowBanner(bool isTop);
    void ShowBannerNoRemote(bool isTop);
    void HideBanner();
    bool IsInterstitialAdAvailableForTag(const std::string& tag);
    bool IsInterstitialAdAvailable() { return IsInterstitialAdAvailableForTag("Interstitial"); }
    void ShowInterstitialAdForTag(const std::string& tag, Completed completed);
    void ShowInterstitialAdForTag(const std::string& tag);
    void ShowInterstitialAd(Completed completed) {
        ShowInterstitialAdForTag("Interstitial", std::move(completed));
    }
    void ShowInterstitialAd() { ShowInterstitialAdForTag("Interstitial"); }
    bool IsStaticInterstitialAdAvailableForTag(const std::string& tag);
    bool IsStaticInterstitialAdAvailable() {
        return IsStaticInterstitialAdAvailableForTag("StaticInterstitial");
    }
    void ShowStaticInterstitialAdForTag(const std::string& tag, Completed completed);
    void ShowStaticInterstitialAdForTag(const std::string& tag);
    void ShowStaticInterstitialAd(Completed completed) {
        ShowStaticInterstitialAdForTag("StaticInterstitial", std::move(completed));
    }
    void ShowStaticInterstitialAd() { ShowStaticInterstitialAdForTag("StaticInterstitial"); }
    bool IsIncentivizedAdAvailableForTag(const std::string& tag);
    bool IsIncentivizedAdAvailable() { return IsIncentivizedAdAvailableForTag(""); }
    // `maxWaitingtimeForRewards`: seconds of game time after the hide callback to wait
    // for a late reward report (usually 2).
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                  float maxWaitingtimeForRewards);
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) {
        ShowIncentivizedAdForTag(tag, std::move(completed), kDefaultRewardWait);
    }
    void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) {
        ShowIncentivizedAdForTag("", std::move(completed), maxWaitingtimeForRewards);
    }
    void ShowIncentivizedAd(RewardCompleted completed) {
        ShowIncentivizedAdForTag("", std::move(completed));
    }
    bool IsNativeAdAvailable();
    std::string LoadNativeAdInfo();
    void ClickNativeAd(const std::string& adId);
    void ShowGifAds(int x, int y, int rotate, float scale);
    void HideGifAds();

    // ---- analytics ------------------------------------------------------------------
    // Installed as the analytics platform while it lives, so AnalyticsManager sends here.
    // `parameters` none: an event without a map (the bridge gets a null text).
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) override;
    void AnalyticsCustom(const std::string& eventName, const std::string& key,
                         const std::string& value) override;
    void AnalyticsCustom(const std::string& eventName) override;
    void AnalyticsCustomSingleParam(const std::string& eventName,
                                    const std::string& parameter) override;
    // EngineAnalyticsCustom (three forms) comes from AnalyticsPlatform: the engine's own
    // analytics (none here), then AnalyticsCustom.
    void UmengLevelStart(const std::string& level);
    void UmengLevelFail(const std::string& level);
    void UmengLevelFail(const std::string& level, int score);
    void UmengLevelFinish(const std::string& level);
    void UmengLevelFinish(const std::string& level, int score);
    void UmengSetUserLevel(int levelNo);
    void ReYunTrackEvent(const std::string& eventName);
    void KochavaCustomEvent(const std::string& eventName);
    void KochavaCustomEvent(const std::string& eventName, const std::string& key,
                            const AnalyticsValue& value);
    void KochavaCustomEvent(const std::string& eventName, const AnalyticsParams& parameters);
    void KochavaAdViewEvent(const std::string& adType);
    void HeEventTrack(const std::string& eventName);
    void GameLoad();
    void InitAvidlyAdConfigWithGameAccountId(const std::string& accountId);
    std::map<std::string, std::string> GetAvidlyAdConfigWithPlacementID(
        const std::string& placementID);

    // ---- notifications, device, store switches ----------------------------------------
    void RegisterLocalNotification();
    void AddLocalNotification(const std::string& notifiText, float waitSecond);
    void ClearAllLocalNotifications();
    // The reminder set: a next-day message and three messages each for the two later
    // kinds (texts hold alternatives joined by "|||"), timed from the wall clock.
    void AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                     const std::string& day468Msg);
    void TapticImpact(TapticImpactType type);
    void QuitApp();
    void RateByUrl();
    bool CanRateInGame();
    void RateInGame();
    void SendEmail(const std::string& subject, const std::string& recipients,
                   const std::string& emailBody);
    Channel channel();
    std::string udid();
    int GetSystemVersion();
    void Login();
    bool leaderboardSupported();
    bool ReportScoreToLeaderboard(int64_t score, const std::string& boardId);
    bool ReportAchievement(int64_t score, const std::string& boardId);
    bool ShowLeaderboard();
    bool ShowAchievements();
    bool IsNeedShowMoreGame();
    bool IsNeedShowPrivacy();
    bool IsNeedShowFeedBack();
    bool IsNeedShowLogout();
    bool IsNeedShowAntiAddiction();
    void MoreGameClick();
    void ShowPrivacy(PrivacyType privacyType);
    void ShowLogout();
    void ShowAntiAddction();
    bool IsInstallShortcut() { return true; }
    void InstallShortcut() {}
    void OnMiniMoreGameClick(const std::string& url);
    // `text` none: share the picture only.
    void Share(const std::optional<std::string>& text, const std::string& imagePath);
    void Share(const std::string& imagePath) { Share(std::nullopt, imagePath); }
    void Share(const SharePicture& image);
    void Share(const std::string& text, const SharePicture& image);
    void FBShareText(const std::string& text, const std::string& hashTag,
                     ShareCallback shareCallback);
    void FBShareImage(const std::string& hashTag, const std::string& imagePath,
                      ShareCallback shareCallback);
    void FBShareImage(const std::string& hashTag, const SharePicture& image,
                      ShareCallback shareCallback);
    void FacebookLogin(FacebookLoginCallback callback);
    void FacebookLogout();
    bool FacebookHasAuthorized();
    std::string FacebookUserId();

    // ---- bridge callbacks (messages to "__orloapplication__") -------------------------
    void callback_didShowAdWithTag(const std::string& tag);
    void callback_didHideAdWithTag(const std::string& tag);
    void callback_didCompleteAdWithTag(const std::string& tag);
    void callback_didFailToCompleteAdWithTag(const std::string& tag);
    void callback_didClickAdWithTag(const std::string& tag);
    void callback_bannerWasClicked(const std::string& tag);
    void callback_registerNotificationResult(const std::string& result);
    void callback_registerNotification_launch();
    void callback_fbShareResult(const std::string& result);
    void callback_completeFacebookLogin(const std::string& userId);
    void callback_failedFacebookLogin();
    void callback_didInstallShortcut();
    static void Messages(engine::MessageTable<OrloApplication>& m);

    // The channel named by a text, ignoring case; unknown for anything else.
    static Channel ParseChannel(const std::string& text);
    static const char* ChannelName(Channel channel);

    // The implementation serving this run (made on first use).
    OrloApplicationPlatform& platform();

  protected:
    // The creation step: platform, object name, sound components, remote switches,
    // survival across scenes. Derived classes call it first from their own Awake.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Which implementation serves this run; the phone one when the engine runs as a phone.
    virtual std::unique_ptr<OrloApplicationPlatform> MakePlatform() = 0;

  private:
    // Writes `image` as "/temp_share_image.png" in the data folder; its path, or none.
    static std::optional<std::string> SaveSharePicture(const SharePicture& image);

    std::unique_ptr<OrloApplicationPlatform> platform_;
    bool hasGettedADRewards_ = false;
    bool adShowing_ = false;
    float saveVolume_ = 1;
};

}  // namespace game
