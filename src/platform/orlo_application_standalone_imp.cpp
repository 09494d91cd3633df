/*
 * Stands in for the phone on a desktop by logging requests and answering them itself. No native
 * events arrive, so completions and share callbacks run inside the call that received them, not
 * later as on the phone. Ad availability is drawn at random, which lets both the available and the
 * unavailable path of the game be exercised. Only the incentivized ad puts up a placeholder.
 */
#include "src/platform/orlo_application_standalone_imp.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "src/platform/ad_placeholder.h"

namespace game {

using engine::Log;

// Draws anew on each call and keeps nothing, so two questions about the same tag can get different
// answers.
bool OrloApplicationStandaloneImp::HalfTheTime() {
    return engine::Random::Range(0, 2) == 0;
}

void OrloApplicationStandaloneImp::Update() {
    // A development aid: reload what is on screen.
    if (engine::Input::GetKeyDown("f5")) {
        auto& scenes = engine::SceneManager::Current();
        // Copied into a local string, so the name stays valid for the log and the load whatever
        // LoadScene changes in the scene manager.
        const std::string active = scenes.activeSceneName();
        // An empty name or a scene the manager does not know makes the key press do nothing.
        if (!active.empty() && scenes.SceneExists(active)) {
            Log::Info("F5: reloading scene {}", active);
            scenes.LoadScene(active);
        }
    }
}

void OrloApplicationStandaloneImp::ShowBanner(bool, const std::string&) {
    // Neither the arguments nor the remote switches matter here, so the line appears even where
    // the phone would hold the banner back.
    Log::Info("ShowBanner");
}
void OrloApplicationStandaloneImp::HideBanner() {
    Log::Info("HideBanner");
}

bool OrloApplicationStandaloneImp::IsInterstitialAdAvailableForTag(const std::string&) {
    return HalfTheTime();
}

void OrloApplicationStandaloneImp::ShowInterstitialAdForTag(const std::string& tag,
                                                            Completed completed) {
    // No availability check: a caller that passes a completion gets it called even if the random
    // answer would have been false.
    Log::Info("ShowInterstitialAd:{}", tag);
    if (completed) completed();
}

void OrloApplicationStandaloneImp::ShowInterstitialAdForTag(const std::string& tag) {
    // This overload does ask for availability, so some calls log nothing. The nullptr selects the
    // overload above, which keeps this from calling itself.
    if (IsInterstitialAdAvailableForTag(tag)) ShowInterstitialAdForTag(tag, nullptr);
}

bool OrloApplicationStandaloneImp::IsStaticInterstitialAdAvailableForTag(const std::string&) {
    return HalfTheTime();
}

void OrloApplicationStandaloneImp::ShowStaticInterstitialAdForTag(const std::string& tag,
                                                                  Completed completed) {
    Log::Info("ShowStaticInterstitialAd:{}", tag);
    if (completed) completed();
}

void OrloApplicationStandaloneImp::ShowStaticInterstitialAdForTag(const std::string& tag) {
    // Same pattern as the interstitial: the random draw decides only for the overload without a
    // completion.
    if (IsStaticInterstitialAdAvailableForTag(tag)) ShowStaticInterstitialAdForTag(tag, nullptr);
}

bool OrloApplicationStandaloneImp::IsIncentivizedAdAvailableForTag(const std::string&) {
    return HalfTheTime();
}

void OrloApplicationStandaloneImp::ShowIncentivizedAdForTag(const std::string& tag,
                                                            RewardCompleted completed, float) {
    Log::Info("ShowIncentivizedAd:{}", tag);
    // The tag is added only when there is one: "shop" gives "rewarded ad (shop)", an empty tag
    // just "rewarded ad".
    AdPlaceholder::Show("rewarded ad" + (tag.empty() ? std::string() : " (" + tag + ")"),
                        kPlaceholderSeconds);
    // The reward is granted on each call, so the unrewarded path cannot be reached here. The wait
    // limit has no use because the result is known at once.
    if (completed) completed(true);
}

std::string OrloApplicationStandaloneImp::LoadNativeAdInfo() {
    // A fixed sample of two parts joined by "#^#", an image address and a name.
    return "http://127.0.0.1/native_ad_sample.png#^#native_ad_sample";
}

void OrloApplicationStandaloneImp::ClickNativeAd(const std::string& adId) {
    Log::Info("ClickNativeAd:{}", adId);
}

void OrloApplicationStandaloneImp::KochavaCustomEvent(const std::string& eventName) {
    Log::Info("KochavaCustomEvent:{}", eventName);
}

void OrloApplicationStandaloneImp::KochavaCustomEvent(const std::string& eventName,
                                                      const std::string& key,
                                                      const AnalyticsValue& value) {
    // The value is turned into text first, so one log format serves whatever kind of value it
    // holds.
    Log::Info("KochavaCustomEvent:{} {}:{}", eventName, key, value.ToText());
}

void OrloApplicationStandaloneImp::KochavaCustomEvent(const std::string& eventName,
                                                      const AnalyticsParams& parameters) {
    Log::Info("KochavaCustomEvent:{} {}", eventName, LogEntries(parameters));
}

void OrloApplicationStandaloneImp::KochavaAdViewEvent(const std::string& adType) {
    Log::Info("KochavaAdViewEvent:{}", adType);
}

void OrloApplicationStandaloneImp::InitAvidlyAdConfigWithGameAccountId(
    const std::string& accountId) {
    Log::Info("InitAvidlyAdConfigWithGameAccountId:{}", accountId);
}

void OrloApplicationStandaloneImp::RegisterLocalNotification() {
    Log::Info("RegisterLocalNotification");
}
void OrloApplicationStandaloneImp::ClearAllLocalNotifications() {
    Log::Info("ClearAllLocalNotifications");
}
void OrloApplicationStandaloneImp::QuitApp() {
    // Only logged; the program keeps running, so code after a quit request still executes here.
    Log::Info("QuitApp");
}

void OrloApplicationStandaloneImp::SendEmail(const std::string& subject,
                                             const std::string& recipients,
                                             const std::string& emailBody) {
    Log::Info("SendEmail: to {} \"{}\": {}", recipients, subject, emailBody);
}

void OrloApplicationStandaloneImp::Share(const std::optional<std::string>& text,
                                         const std::string& imagePath) {
    // A missing text is logged as an empty one, so the two cases look the same in the log.
    Log::Info("Share: {} {}", text.value_or(""), imagePath);
}

void OrloApplicationStandaloneImp::FBShareText(const std::string&, const std::string&,
                                               OrloApplication::ShareCallback shareCallback) {
    // Answers before returning, without using the callback slot in app_ that the phone fills, so
    // no later share can replace this callback.
    if (shareCallback) shareCallback("1");
}

void OrloApplicationStandaloneImp::FBShareImage(const std::string&, const std::string&,
                                                OrloApplication::ShareCallback shareCallback) {
    if (shareCallback) shareCallback("1");
}

void OrloApplicationStandaloneImp::FacebookLogin(OrloApplication::FacebookLoginCallback callback) {
    // Reports a failed login at once, whereas the base class drops the callback without calling
    // it.
    if (callback) callback(false, "none");
}

}  // namespace game
