#pragma once
// The desktop: services are simulated. Ads are available half of the time and finish at
// once (a rewarded ad always earns its reward and shows a short placeholder in the
// window), analytics go to the console and a daily log file, and F5 reloads the active
// scene.
#include "src/platform/desktop_analytics.h"
#include "src/platform/orlo_application_platform.h"

namespace game {

// The base constructors are inherited, so this class is built with the same arguments as its base.
// Its one data member needs none.
class OrloApplicationStandaloneImp : public OrloApplicationPlatform {
  public:
    static constexpr float kPlaceholderSeconds = 1.0f;  // real time the rewarded placeholder shows

    using OrloApplicationPlatform::OrloApplicationPlatform;

    const char* name() const override { return "desktop"; }
    void Update() override;

    void ShowBanner(bool isTop, const std::string& tag) override;
    // Supplies the tag "banner" and goes on to the tagged overload.
    void ShowBanner(bool isTop) override { ShowBanner(isTop, "banner"); }
    // Reaches the tagged overload in two hops, so it shows the same "banner" tag as
    // ShowBanner(isTop).
    void ShowBannerNoRemote(bool isTop) override { ShowBanner(isTop); }
    void HideBanner() override;
    bool IsInterstitialAdAvailableForTag(const std::string& tag) override;
    void ShowInterstitialAdForTag(const std::string& tag, Completed completed) override;
    void ShowInterstitialAdForTag(const std::string& tag) override;
    bool IsStaticInterstitialAdAvailableForTag(const std::string& tag) override;
    void ShowStaticInterstitialAdForTag(const std::string& tag, Completed completed) override;
    void ShowStaticInterstitialAdForTag(const std::string& tag) override;
    bool IsIncentivizedAdAvailableForTag(const std::string& tag) override;
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                  float maxWait) override;
    // A constant false: code that asks here before loading a native ad takes its no-ad path on
    // every desktop run.
    bool IsNativeAdAvailable() override { return false; }
    std::string LoadNativeAdInfo() override;
    void ClickNativeAd(const std::string& adId) override;

    // The pointer is handed on unchanged, null included, so the callee decides what an event
    // without parameters looks like.
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) override {
        desktop_.AnalyticsCustom(eventName, parameters);
    }
    void AnalyticsCustom(const std::string& eventName, const std::string& key,
                         const std::string& value) override {
        desktop_.AnalyticsCustom(eventName, key, value);
    }
    void AnalyticsCustom(const std::string& eventName) override {
        desktop_.AnalyticsCustom(eventName);
    }
    void AnalyticsCustomSingleParam(const std::string& eventName,
                                    const std::string& parameter) override {
        desktop_.AnalyticsCustomSingleParam(eventName, parameter);
    }
    void KochavaCustomEvent(const std::string& eventName) override;
    void KochavaCustomEvent(const std::string& eventName, const std::string& key,
                            const AnalyticsValue& value) override;
    void KochavaCustomEvent(const std::string& eventName,
                            const AnalyticsParams& parameters) override;
    void KochavaAdViewEvent(const std::string& adType) override;
    void InitAvidlyAdConfigWithGameAccountId(const std::string& accountId) override;

    void RegisterLocalNotification() override;
    // Both arguments are dropped and nothing is scheduled.
    void AddLocalNotification(const std::string&, float) override {}
    void ClearAllLocalNotifications() override;
    void TapticImpact(OrloApplication::TapticImpactType) override {}
    void QuitApp() override;
    void RateByUrl() override {}
    // Answers false to match RateInGame, which does nothing here.
    bool CanRateInGame() override { return false; }
    void RateInGame() override {}
    void SendEmail(const std::string& subject, const std::string& recipients,
                   const std::string& emailBody) override;
    // Code that branches on the channel takes its Google Play branch on the desktop.
    Channel channel() override { return Channel::android_googleplay; }
    // The same text on every machine, so it cannot tell two desktop players apart.
    std::string udid() override { return "udid"; }
    void Share(const std::optional<std::string>& text, const std::string& imagePath) override;
    void FBShareText(const std::string& text, const std::string& hashTag,
                     OrloApplication::ShareCallback shareCallback) override;
    void FBShareImage(const std::string& hashTag, const std::string& imagePath,
                      OrloApplication::ShareCallback shareCallback) override;
    void FacebookLogin(OrloApplication::FacebookLoginCallback callback) override;
    // This and FacebookUserId are constants, so a FacebookLogin call does not change what they
    // report.
    bool FacebookHasAuthorized() override { return false; }
    std::string FacebookUserId() override { return "none"; }

  private:
    static bool HalfTheTime();
    DesktopAnalytics desktop_;
};

}  // namespace game
