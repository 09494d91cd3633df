#pragma once
// The game's one entry point for ads. Interstitials come at the breaks of the flow from
// chapter 5 on, at most once per "show_interstitial_ads_time" seconds (30) counted from
// the last ad's close; rewarded ads answer yes or no. A request that finds no ad ready
// shows the "@adsunload" tip and never calls back. Every outcome is reported to analytics.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/singleton.h"
#include "src/platform/analytics_params.h"

namespace game {

class AdsManager : public engine::Singleton<AdsManager> {
    RAILSHOT_COMPONENT(AdsManager, engine::Behaviour)
  public:
    using Completed = std::function<void(bool)>;  // true: the reward was earned
    static constexpr const char* REWARD_VIDEO_COOLDOWN_KEY_PREFIX = "RewardVideoCD_";

    // Local date-time (seconds since 1970, wall clock) of the last ad shown or closed.
    double s_last_show_ads_time = 0;
    int rewardVideoCD_Time = 30;  // not read
    // The ad key of the last "not ready" report.
    std::string lastFailType;

    // `parameters` (callers pass "from") join the analytics event.
    void PlayInterstitialAd(const std::optional<AnalyticsParams>& parameters = std::nullopt);
    // For a placement tag, without the chapter rule.
    void PlayInterstitialAdForTag(const std::optional<AnalyticsParams>& parameters,
                                  const std::string& tag);
    // `adsKey` names the reward place (analytics, cool-down key); `isCD` starts its
    // cool-down when the reward is earned.
    void PlayIncentivizedAd(const std::string& adsKey, Completed completed,
                            const std::optional<AnalyticsParams>& parameters = std::nullopt,
                            bool isCD = false);
    void PlayIncentivizedAdForTag(const std::string& adsKey, const std::string& tag,
                                  Completed completed,
                                  const std::optional<AnalyticsParams>& parameters = std::nullopt,
                                  bool isCD = false);

    // Cool-down of a rewarded-ad key: "show_rewardVideoCD" seconds (30) from now.
    void SetRewardVideoCD(const std::string& key);
    // The stored end (local seconds); the earliest date when there is none.
    double GetRewardVideoCDEndTime(const std::string& key) const;
    bool IsRewardVideoCD(const std::string& key) const;

    void ResetTime();
    // The bottom banner, without the remote banner switch, once "first_loading_ban" is set;
    // else it is hidden.
    void ShowBanner();
    void HideBanner();

    // The cool-down's stored form: "yyyy-MM-dd HH:mm:ss.fff" of a local date-time, and back
    // (none for a text that is not one).
    static std::string FormatLocalDateTime(double localSeconds);
    static std::optional<double> ParseLocalDateTime(const std::string& text);
    static double EarliestDateTime();

  protected:
    void Awake() override;

  private:
    void PlayInterstitial(const std::optional<AnalyticsParams>& parameters, const std::string* tag);
    void PlayIncentivized(const std::string& adsKey, const std::string* tag, Completed completed,
                          const std::optional<AnalyticsParams>& parameters, bool isCD);
    void ReportNotReady(const std::string& adsKey);
};

}  // namespace game
