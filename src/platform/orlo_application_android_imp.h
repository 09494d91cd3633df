/*
 * Maps the platform interface onto native calls made by name. Plain operations are forwarded
 * inline through Bridge, while those with checks or state are defined in the source file. The ad
 * methods and their private handlers share the stored completions, _DelayCompleted and
 * delayedFinish_: a show method fills its slot and the matching handler empties it. Each slot
 * therefore holds at most one waiting request, and a newer one of the same kind takes its place.
 */
#pragma once
// The phone: every operation is a static call on the native bridge, and the ad flows
// wait for the bridge's callbacks. Without a bridge (or once its peer is gone) every
// query answers false / 0 / empty and calls go nowhere.
#include <optional>

#include "engine/core/routine.h"
#include "engine/platform/native_bridge.h"
#include "src/platform/orlo_application_platform.h"

namespace game {

class OrloApplicationAndroidImp : public OrloApplicationPlatform {
  public:
    explicit OrloApplicationAndroidImp(OrloApplication& app);
    ~OrloApplicationAndroidImp() override;

    const char* name() const override { return "phone"; }
    void OnCreate() override;

    void ShowBanner(bool isTop, const std::string& tag) override;
    // Goes through the tagged overload, so both remote switches apply here too.
    void ShowBanner(bool isTop) override { ShowBanner(isTop, "Banner"); }
    void ShowBannerNoRemote(bool isTop) override;
    void HideBanner() override { Bridge("HideBanner"); }
    bool IsInterstitialAdAvailableForTag(const std::string& tag) override;
    // Not available: `completed` at once and no show call. Otherwise `completed` runs
    // once, when the ad's hide callback arrives.
    void ShowInterstitialAdForTag(const std::string& tag, Completed completed) override;
    // The nullptr selects the overload with a completion and leaves that completion empty; the
    // show and hide code test for this before calling it.
    void ShowInterstitialAdForTag(const std::string& tag) override {
        ShowInterstitialAdForTag(tag, nullptr);
    }
    bool IsStaticInterstitialAdAvailableForTag(const std::string& tag) override;
    // Follows the same contract as ShowInterstitialAdForTag, with its own handler and completion
    // slot, so the two kinds do not overwrite each other's completion.
    void ShowStaticInterstitialAdForTag(const std::string& tag, Completed completed) override;
    void ShowStaticInterstitialAdForTag(const std::string& tag) override {
        ShowStaticInterstitialAdForTag(tag, nullptr);
    }
    bool IsIncentivizedAdAvailableForTag(const std::string& tag) override;
    // `completed(rewarded)` runs once after the hide callback: at once when the reward
    // (or its failure) was reported before, else at the report or `maxWait` game seconds
    // after the hide, whichever comes first. A newer request replaces the completion.
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                  float maxWait) override;
    void ShowGifAds(int x, int y, int rotate, float scale) override;
    void HideGifAds() override { Bridge("HideGifAds"); }

    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) override;
    void AnalyticsCustom(const std::string& eventName, const std::string& key,
                         const std::string& value) override;
    void AnalyticsCustom(const std::string& eventName) override {
        AnalyticsCustom(eventName, nullptr);
    }
    void AnalyticsCustomSingleParam(const std::string& eventName,
                                    const std::string& parameter) override {
        Bridge("AnalyticsCustomSingleParam", eventName, parameter);
    }
    void UmengLevelStart(const std::string& level) override { Bridge("UmengLevelStart", level); }
    void UmengLevelFail(const std::string& level) override { Bridge("UmengLevelFail", level); }
    // Sends the same native name as the overload without a score, so only the argument list tells
    // the two calls apart.
    void UmengLevelFail(const std::string& level, int score) override {
        Bridge("UmengLevelFail", level, int32_t{score});
    }
    void UmengLevelFinish(const std::string& level) override { Bridge("UmengLevelFinish", level); }
    void UmengLevelFinish(const std::string& level, int score) override {
        Bridge("UmengLevelFinish", level, int32_t{score});
    }
    void UmengSetUserLevel(int levelNo) override { Bridge("UmengSetUserLevel", int32_t{levelNo}); }
    void ReYunTrackEvent(const std::string& eventName) override {
        Bridge("ReYunTrackEvent", eventName);
    }

    void RegisterLocalNotification() override { Bridge("RegisterLocalNotification"); }
    void AddLocalNotification(const std::string& notifiText, float waitSecond) override {
        Bridge("AddLocalNotification", notifiText, waitSecond);
    }
    void ClearAllLocalNotifications() override { Bridge("ClearAllLocalNotifications"); }
    void TapticImpact(OrloApplication::TapticImpactType type) override;
    void QuitApp() override { Bridge("QuitApp"); }
    void RateByUrl() override { Bridge("RateByUrl"); }
    // Agrees with RateInGame, which only writes a log line; RateByUrl is the rating call that
    // reaches the bridge.
    bool CanRateInGame() override { return false; }
    void RateInGame() override;
    void SendEmail(const std::string& subject, const std::string& recipients,
                   const std::string& emailBody) override {
        Bridge("SendEmail", subject, recipients, emailBody);
    }
    Channel channel() override;
    std::string udid() override { return Bridge<std::string>("GetUDID"); }
    // Without a bridge this gives 0, not the -1 of the base class, so a test for an unknown
    // version has to allow for both values.
    int GetSystemVersion() override { return Bridge<int32_t>("GetAndroidSDKVersion"); }
    void Login() override { Bridge("Login"); }
    // The report and show methods for leaderboards and achievements return this answer after their
    // own call, so each of them makes two bridge calls.
    bool leaderboardSupported() override { return Bridge<bool>("IsLeaderboardSupported"); }
    bool ReportScoreToLeaderboard(int64_t score, const std::string& boardId) override;
    bool ReportAchievement(int64_t score, const std::string& boardId) override;
    bool ShowLeaderboard() override;
    bool ShowAchievements() override;
    bool IsNeedShowMoreGame() override { return Bridge<bool>("IsNeedShowMoreGame"); }
    bool IsNeedShowPrivacy() override { return Bridge<bool>("IsNeedShowPrivacy"); }
    bool IsNeedShowFeedBack() override { return Bridge<bool>("IsNeedShowFeedBack"); }
    bool IsNeedShowLogout() override { return Bridge<bool>("IsNeedShowLogout"); }
    bool IsNeedShowAntiAddiction() override { return Bridge<bool>("IsNeedShowAntiAddiction"); }
    void MoreGameClick() override { Bridge("MoreGameClick"); }
    void ShowPrivacy(OrloApplication::PrivacyType privacyType) override {
        Bridge("ShowPrivacy", static_cast<int32_t>(privacyType));
    }
    void ShowLogout() override { Bridge("ShowLogout"); }
    // The string is what the bridge receives as the method name, so its spelling cannot be changed
    // on this side alone.
    void ShowAntiAddction() override { Bridge("ShowAntiAddction"); }
    // The text is not sent.
    void Share(const std::optional<std::string>& text, const std::string& imagePath) override;
    void FBShareText(const std::string& text, const std::string& hashTag,
                     OrloApplication::ShareCallback shareCallback) override;
    void FBShareImage(const std::string& hashTag, const std::string& imagePath,
                      OrloApplication::ShareCallback shareCallback) override;

    // Whether the bridge classes were found at creation.
    bool mJavaClassUBridge = false;
    bool mJavaClassAppActivity = false;  // looked up, never called
    // Empty when no request is waiting or the caller gave no completion. The hide handler empties
    // it before making the call.
    Completed _lastCompleteInterstitialAdCallback;
    Completed _lastCompleteStaticInterstitialAdCallback;
    // The longest wait between the hide and the completion. It is 0 when no wait is needed, either
    // by request or because the result is already in.
    float _DelayCompleted = 0;  // seconds
    // Taken out by FinishIncentivized, which passes it the reward state held by app_.
    RewardCompleted _lastCompleteIncentivizedADCallback;
    Completed _onAvidlyAdConfigDelayCallback;  // never set by the game

  private:
    // Looks up the current bridge on each call instead of keeping it, so one that is installed or
    // removed later is noticed. Without a bridge the result is R{}: false for bool, 0 for int32_t,
    // an empty string for std::string. For void the last return is dropped at compile time,
    // because R{} would not be a value to return. Callers must name R to get an answer, since it
    // cannot be deduced from the arguments.
    template <class R = void, class... A>
    R Bridge(std::string_view method, const A&... args) {
        if (auto bridge = engine::NativeBridge::Current()) return bridge->Call<R>(method, args...);
        if constexpr (!std::is_void_v<R>) return R{};
    }
    void OnInterstitialHide();
    void OnStaticInterstitialHide();
    void OnIncentivizedHide();
    void OnIncentivizedResult();
    // The one end of an incentivized request, reached from the result handler, the hide handler or
    // the elapsed wait.
    void FinishIncentivized();
    bool DelayedFinishPending() const;
    void CancelDelayedFinish();
    // Takes the seconds by value because the routine outlives the call that starts it; a reference
    // could dangle after the suspension.
    engine::Routine DelayedFinish(float seconds);

    // Id of the wait after a hide. A held id does not prove that the routine still runs, so
    // DelayedFinishPending asks the runner as well.
    std::optional<engine::RoutineId> delayedFinish_;
};

}  // namespace game
