/*
 * Sets the contract between the application object and the platform it runs on. Pure virtual
 * methods are those on which each platform must decide for itself; the others have defaults that
 * do nothing or give a fixed answer, so a platform overrides only what it supports. Completions
 * and share callbacks are passed by value, which lets an implementation run them at once or keep
 * them for a later event. Implementations reach shared switches, events and reward state through
 * app_.
 */
#pragma once
// One platform's side of OrloApplication. The defaults here are the behaviour every
// platform shares unless it says otherwise; the phone (OrloApplicationAndroidImp) and
// the desktop (OrloApplicationStandaloneImp) override what they do differently.
#include <map>
#include <optional>
#include <string>

#include "src/platform/orlo_application.h"

namespace game {

class OrloApplicationPlatform {
  public:
    using Channel = OrloApplication::Channel;
    using Completed = OrloApplication::Completed;
    using RewardCompleted = OrloApplication::RewardCompleted;

    // Only binds the reference. Work that needs the finished object belongs in OnCreate, since
    // virtual calls made from this constructor would not reach the derived class.
    explicit OrloApplicationPlatform(OrloApplication& app) : app_(app) {}
    // Virtual because the platform object is owned through a unique_ptr to this base; deleting it
    // must run the derived destructor, where the phone class unsubscribes from events.
    virtual ~OrloApplicationPlatform() = default;
    // Copying is ruled out because an implementation can register its own address with the events
    // of app_, and a copy would hold the state without the subscriptions.
    OrloApplicationPlatform(const OrloApplicationPlatform&) = delete;
    OrloApplicationPlatform& operator=(const OrloApplicationPlatform&) = delete;

    virtual const char* name() const = 0;
    // Part of the platform object's creation step, and its per-frame step.
    virtual void OnCreate() {}
    virtual void Update() {}

    // Ads.
    virtual void ShowBanner(bool isTop, const std::string& tag) = 0;
    // Overriding one overload in a derived class hides the others for calls made through that
    // class, so implementations declare the whole set.
    virtual void ShowBanner(bool isTop) = 0;
    virtual void ShowBannerNoRemote(bool isTop) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsInterstitialAdAvailableForTag(const std::string& tag) = 0;
    // The completion may be empty, and it may run before this method returns, so the caller's
    // state has to be ready beforehand.
    virtual void ShowInterstitialAdForTag(const std::string& tag, Completed completed) = 0;
    virtual void ShowInterstitialAdForTag(const std::string& tag) = 0;
    virtual bool IsStaticInterstitialAdAvailableForTag(const std::string& tag) = 0;
    virtual void ShowStaticInterstitialAdForTag(const std::string& tag, Completed completed) = 0;
    virtual void ShowStaticInterstitialAdForTag(const std::string& tag) = 0;
    virtual bool IsIncentivizedAdAvailableForTag(const std::string& tag) = 0;
    // maxWait limits the time spent waiting for a reward result after the ad closes. A platform
    // that knows the result at once can ignore it.
    virtual void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                          float maxWait) = 0;
    // The phone class overrides neither this nor LoadNativeAdInfo, so there the answer is true and
    // the info text is empty.
    virtual bool IsNativeAdAvailable() { return true; }
    virtual std::string LoadNativeAdInfo() { return {}; }
    virtual void ClickNativeAd(const std::string&) {}
    virtual void ShowGifAds(int, int, int, float) {}
    virtual void HideGifAds() {}

    // Analytics.
    virtual void AnalyticsCustom(const std::string& eventName,
                                 const AnalyticsParams* parameters) = 0;
    virtual void AnalyticsCustom(const std::string& eventName, const std::string& key,
                                 const std::string& value) = 0;
    // The phone class implements this by passing null parameters to the first overload, so null
    // there means that the event has none.
    virtual void AnalyticsCustom(const std::string& eventName) = 0;
    virtual void AnalyticsCustomSingleParam(const std::string& eventName,
                                            const std::string& parameter) = 0;
    virtual void UmengLevelStart(const std::string&) {}
    virtual void UmengLevelFail(const std::string&) {}
    virtual void UmengLevelFail(const std::string&, int) {}
    virtual void UmengLevelFinish(const std::string&) {}
    virtual void UmengLevelFinish(const std::string&, int) {}
    virtual void UmengSetUserLevel(int) {}
    virtual void ReYunTrackEvent(const std::string&) {}
    // The phone class leaves the Kochava methods at these empty defaults, while the desktop class
    // writes them to the log.
    virtual void KochavaCustomEvent(const std::string&) {}
    virtual void KochavaCustomEvent(const std::string&, const std::string&, const AnalyticsValue&) {
    }
    virtual void KochavaCustomEvent(const std::string&, const AnalyticsParams&) {}
    virtual void KochavaAdViewEvent(const std::string&) {}
    virtual void HeEventTrack(const std::string&) {}
    virtual void GameLoad() {}
    virtual void InitAvidlyAdConfigWithGameAccountId(const std::string&) {}

    // Notifications, device, store switches.
    virtual void RegisterLocalNotification() = 0;
    virtual void AddLocalNotification(const std::string& notifiText, float waitSecond) = 0;
    virtual void ClearAllLocalNotifications() = 0;
    virtual void TapticImpact(OrloApplication::TapticImpactType type) = 0;
    virtual void QuitApp() = 0;
    virtual void RateByUrl() = 0;
    virtual bool CanRateInGame() = 0;
    virtual void RateInGame() = 0;
    virtual void SendEmail(const std::string& subject, const std::string& recipients,
                           const std::string& emailBody) = 0;
    virtual Channel channel() = 0;
    virtual std::string udid() = 0;
    // The fallback for a platform that reports no version number.
    virtual int GetSystemVersion() { return -1; }
    // The engine has no social service: the log-in is only noted.
    virtual void Login();
    virtual bool leaderboardSupported() { return false; }
    // Without a social service nothing is reported: false, "not done".
    virtual bool ReportScoreToLeaderboard(int64_t, const std::string&) { return false; }
    virtual bool ReportAchievement(int64_t, const std::string&) { return false; }
    virtual bool ShowLeaderboard() { return false; }
    virtual bool ShowAchievements() { return false; }
    // These switches default to false and the matching actions below do nothing, so a platform
    // that offers one of them overrides both the switch and its action.
    virtual bool IsNeedShowMoreGame() { return false; }
    virtual bool IsNeedShowPrivacy() { return false; }
    virtual bool IsNeedShowFeedBack() { return false; }
    virtual bool IsNeedShowLogout() { return false; }
    virtual bool IsNeedShowAntiAddiction() { return false; }
    virtual void MoreGameClick() {}
    virtual void ShowPrivacy(OrloApplication::PrivacyType) {}
    virtual void ShowLogout() {}
    virtual void ShowAntiAddction() {}
    // The text is optional, so a missing text can be told from an empty one.
    virtual void Share(const std::optional<std::string>& text, const std::string& imagePath) = 0;
    virtual void FBShareText(const std::string& text, const std::string& hashTag,
                             OrloApplication::ShareCallback shareCallback) = 0;
    virtual void FBShareImage(const std::string& hashTag, const std::string& imagePath,
                              OrloApplication::ShareCallback shareCallback) = 0;
    // Not provided on every platform: nothing happens, nobody is logged in.
    virtual void FacebookLogin(OrloApplication::FacebookLoginCallback) {}
    virtual void FacebookLogout() {}
    virtual bool FacebookHasAuthorized() { return false; }
    virtual std::string FacebookUserId() { return {}; }

  protected:
    // Held by reference and not owned: the application has to outlive the platform object, whose
    // destructor may still use it.
    OrloApplication& app_;
};

}  // namespace game
