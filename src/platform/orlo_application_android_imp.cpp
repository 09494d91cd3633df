/*
 * Forwards the game's ad, analytics, device and share requests to the native bridge, and turns
 * later ad events into completion calls. A show method stores the completion, subscribes to events
 * on app_ and only then calls the bridge; the hide handler unsubscribes and runs what was stored.
 * Interstitial ads finish at the hide. An incentivized ad may wait after it for a reward result,
 * with _DelayCompleted and delayedFinish_ recording which of the two events has come.
 */
#include "src/platform/orlo_application_android_imp.h"

#include "engine/core/log.h"
#include "engine/store/preferences.h"

namespace game {

OrloApplicationAndroidImp::OrloApplicationAndroidImp(OrloApplication& app)
    : OrloApplicationPlatform(app) {}

// The events belong to app_ and keep this object as a subscriber. Without this step, an event
// raised after destruction would call a handler on a dead object.
OrloApplicationAndroidImp::~OrloApplicationAndroidImp() {
    app_.onDidHideAd.RemoveObject(this);
    app_.onDidCompleteAdRewards.RemoveObject(this);
    app_.onDidCompleteAdRewardsFailed.RemoveObject(this);
}

void OrloApplicationAndroidImp::OnCreate() {
    auto bridge = engine::NativeBridge::Current();
    if (!bridge) {
        engine::Log::Warning("phone platform without a native bridge: native queries answer false");
        return;
    }
    // The flags only record the lookup. Bridge does not test them, so a missing class is logged
    // here but later calls are still passed on.
    mJavaClassUBridge = bridge->FindClass(engine::NativeBridge::kBridgeClass);
    mJavaClassAppActivity = bridge->FindClass(engine::NativeBridge::kActivityClass);
    if (!mJavaClassUBridge)
        engine::Log::Warning("native bridge: class {} not found",
                             engine::NativeBridge::kBridgeClass);
}

// ---- ads --------------------------------------------------------------------------------

void OrloApplicationAndroidImp::ShowBanner(bool isTop, const std::string& tag) {
    if (!app_.CanAdsByRemote || !app_.CanShowBannerRemote) return;
    Bridge("ShowBanner", isTop, tag);
}

void OrloApplicationAndroidImp::ShowBannerNoRemote(bool isTop) {
    // Obeys CanAdsByRemote but not CanShowBannerRemote: with ads on and banners off, ShowBanner
    // does nothing while this still sends the request.
    if (!app_.CanAdsByRemote) return;
    Bridge("ShowBanner", isTop, "Banner");
}

bool OrloApplicationAndroidImp::IsInterstitialAdAvailableForTag(const std::string& tag) {
    // The switch is tested first, so with ads off the bridge is not asked, and the show method,
    // which relies on this answer, sends nothing either.
    return app_.CanAdsByRemote && Bridge<bool>("IsInterstitialAdAvailableForTag", tag);
}

bool OrloApplicationAndroidImp::IsStaticInterstitialAdAvailableForTag(const std::string& tag) {
    return app_.CanAdsByRemote && Bridge<bool>("IsStaticInterstitialAdAvailableForTag", tag);
}

bool OrloApplicationAndroidImp::IsIncentivizedAdAvailableForTag(const std::string& tag) {
    return app_.CanAdsByRemote && Bridge<bool>("IsIncentivizedAdAvailableForTag", tag);
}

void OrloApplicationAndroidImp::ShowInterstitialAdForTag(const std::string& tag,
                                                         Completed completed) {
    if (!IsInterstitialAdAvailableForTag(tag)) {
        if (completed) completed();
        return;
    }
    // Removing before adding keeps one subscription when an earlier request still waits for its
    // hide.
    app_.onDidHideAd.Remove(this, &OrloApplicationAndroidImp::OnInterstitialHide);
    app_.onDidHideAd.Add(this, &OrloApplicationAndroidImp::OnInterstitialHide);
    // Stored before the bridge call, so a hide arriving during that call finds it. A second
    // request before the hide overwrites the first completion, which then does not run.
    _lastCompleteInterstitialAdCallback = std::move(completed);
    Bridge("ShowInterstitialAdForTag", tag);
}

void OrloApplicationAndroidImp::OnInterstitialHide() {
    // Unsubscribing comes before the completion, which may show another ad; the other order would
    // remove that ad's new subscription.
    app_.onDidHideAd.Remove(this, &OrloApplicationAndroidImp::OnInterstitialHide);
    // Taken out before the call: a repeated hide finds nothing to call twice.
    if (auto done = std::exchange(_lastCompleteInterstitialAdCallback, nullptr)) done();
}

void OrloApplicationAndroidImp::ShowStaticInterstitialAdForTag(const std::string& tag,
                                                               Completed completed) {
    if (!IsStaticInterstitialAdAvailableForTag(tag)) {
        if (completed) completed();
        return;
    }
    app_.onDidHideAd.Remove(this, &OrloApplicationAndroidImp::OnStaticInterstitialHide);
    app_.onDidHideAd.Add(this, &OrloApplicationAndroidImp::OnStaticInterstitialHide);
    _lastCompleteStaticInterstitialAdCallback = std::move(completed);
    Bridge("ShowStaticInterstitialAdForTag", tag);
}

void OrloApplicationAndroidImp::OnStaticInterstitialHide() {
    app_.onDidHideAd.Remove(this, &OrloApplicationAndroidImp::OnStaticInterstitialHide);
    if (auto done = std::exchange(_lastCompleteStaticInterstitialAdCallback, nullptr)) done();
}

void OrloApplicationAndroidImp::ShowIncentivizedAdForTag(const std::string& tag,
                                                         RewardCompleted completed, float maxWait) {
    _lastCompleteIncentivizedADCallback = std::move(completed);
    // The longest wait after the hide, set to 0 once a result is in. With maxWait 2 and a hide at
    // 10 s, an earlier result finishes the request at 10 s, a result at 10.5 s finishes it then,
    // and no result finishes it at 12 s.
    _DelayCompleted = maxWait;
    app_.onDidHideAd.Remove(this, &OrloApplicationAndroidImp::OnIncentivizedHide);
    app_.onDidHideAd.Add(this, &OrloApplicationAndroidImp::OnIncentivizedHide);
    app_.onDidCompleteAdRewards.Remove(this, &OrloApplicationAndroidImp::OnIncentivizedResult);
    app_.onDidCompleteAdRewards.Add(this, &OrloApplicationAndroidImp::OnIncentivizedResult);
    // Success and failure share one handler, which needs to know only that a result exists; the
    // outcome is read from app_ at the end.
    app_.onDidCompleteAdRewardsFailed.Remove(this,
                                             &OrloApplicationAndroidImp::OnIncentivizedResult);
    app_.onDidCompleteAdRewardsFailed.Add(this, &OrloApplicationAndroidImp::OnIncentivizedResult);
    // A wait left from an earlier request would otherwise run out during this ad and call the new
    // completion too early.
    CancelDelayedFinish();
    Bridge("ShowIncentivizedAdForTag", tag);
}

void OrloApplicationAndroidImp::OnIncentivizedResult() {
    // A pending wait means the hide has already come, so this result was the last thing missing.
    // If not, the 0 tells OnIncentivizedHide to finish without waiting.
    if (DelayedFinishPending()) {
        CancelDelayedFinish();
        FinishIncentivized();
    } else {
        _DelayCompleted = 0;
    }
}

void OrloApplicationAndroidImp::OnIncentivizedHide() {
    // A repeated hide while the wait runs keeps that wait rather than starting another.
    if (DelayedFinishPending()) return;
    if (_DelayCompleted > 0) {
        delayedFinish_ = app_.Routines().Start(DelayedFinish(_DelayCompleted));
    } else {
        FinishIncentivized();
    }
}

engine::Routine OrloApplicationAndroidImp::DelayedFinish(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // The id is dropped before finishing because the completion may request a new ad, whose
    // CancelDelayedFinish would otherwise stop this routine while it is still executing.
    delayedFinish_.reset();
    FinishIncentivized();
}

bool OrloApplicationAndroidImp::DelayedFinishPending() const {
    return delayedFinish_ && app_.Routines().IsRunning(*delayedFinish_);
}

void OrloApplicationAndroidImp::CancelDelayedFinish() {
    if (delayedFinish_) app_.Routines().Stop(*delayedFinish_);
    delayedFinish_.reset();
}

void OrloApplicationAndroidImp::FinishIncentivized() {
    app_.onDidHideAd.Remove(this, &OrloApplicationAndroidImp::OnIncentivizedHide);
    app_.onDidCompleteAdRewards.Remove(this, &OrloApplicationAndroidImp::OnIncentivizedResult);
    app_.onDidCompleteAdRewardsFailed.Remove(this,
                                             &OrloApplicationAndroidImp::OnIncentivizedResult);
    // The reward state is read only now, so a result that came during the wait counts.
    if (auto done = std::exchange(_lastCompleteIncentivizedADCallback, nullptr))
        done(app_.HasGettedADRewards());
}

void OrloApplicationAndroidImp::ShowGifAds(int x, int y, int rotate, float scale) {
    Bridge("ShowGifAds", int32_t{x}, int32_t{y}, int32_t{rotate}, scale);
}

// ---- analytics ------------------------------------------------------------------------------

void OrloApplicationAndroidImp::AnalyticsCustom(const std::string& eventName,
                                                const AnalyticsParams* parameters) {
    Bridge("AnalyticsCustom", eventName, FlattenAnalyticsParams(parameters));
}

void OrloApplicationAndroidImp::AnalyticsCustom(const std::string& eventName,
                                                const std::string& key, const std::string& value) {
    const AnalyticsParams one{{key, value}};
    AnalyticsCustom(eventName, &one);
}

// ---- device and store ---------------------------------------------------------------------------

void OrloApplicationAndroidImp::TapticImpact(OrloApplication::TapticImpactType type) {
    // A missing setting reads as 1, so vibration is on by default and only a stored 0 stops the
    // call.
    if (engine::Preferences::GetInt("is_vibrate_on", 1) == 0) return;
    Bridge("TapticImpact", static_cast<int32_t>(type));
}

void OrloApplicationAndroidImp::RateInGame() {
    engine::Log::Info("未提供内评价");
}

OrloApplication::Channel OrloApplicationAndroidImp::channel() {
    return OrloApplication::ParseChannel(Bridge<std::string>("GetChannel"));
}

bool OrloApplicationAndroidImp::ReportScoreToLeaderboard(int64_t score,
                                                         const std::string& boardId) {
    // The report call gives no result. The return value says whether leaderboards are supported,
    // so true does not prove that the score arrived.
    Bridge("ReportScoreToLeaderboard", score, boardId);
    return leaderboardSupported();
}

bool OrloApplicationAndroidImp::ReportAchievement(int64_t score, const std::string& boardId) {
    Bridge("ReportAchievement", score, boardId);
    return leaderboardSupported();
}

bool OrloApplicationAndroidImp::ShowLeaderboard() {
    Bridge("ShowLeaderboard");
    return leaderboardSupported();
}

bool OrloApplicationAndroidImp::ShowAchievements() {
    Bridge("ShowAchievement");
    return leaderboardSupported();
}

void OrloApplicationAndroidImp::Share(const std::optional<std::string>&,
                                      const std::string& imagePath) {
    Bridge("Share", imagePath);
}

void OrloApplicationAndroidImp::FBShareText(const std::string& text, const std::string& hashTag,
                                            OrloApplication::ShareCallback shareCallback) {
    // Stored first, so the callback is in place if an answer comes during the bridge call.
    // FBShareImage uses the same slot, and a newer share replaces the older callback.
    app_.mShareCallback = std::move(shareCallback);
    Bridge("FBShareText", text, hashTag);
}

void OrloApplicationAndroidImp::FBShareImage(const std::string& hashTag,
                                             const std::string& imagePath,
                                             OrloApplication::ShareCallback shareCallback) {
    app_.mShareCallback = std::move(shareCallback);
    Bridge("FBShareImage", hashTag, imagePath);
}

}  // namespace game
