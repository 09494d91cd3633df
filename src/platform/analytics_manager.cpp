/*
 * Turns the game's analytics calls into one event name and passes them to the current platform
 * object. The Send overloads differ only in what they fill in and meet in SendEvent, which applies
 * the once-only rule; EngineAnalyticsCustom goes around both naming and rule.
 */
#include "src/platform/analytics_manager.h"

#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/platform/analytics_platform.h"

namespace game {

std::string AnalyticsManager::EventName(const std::string& prefix, const std::string& events) {
    // "ads" and "interstitial" give "ads_interstitial"; an empty event part gives a name such as
    // "rewardedVideo_".
    return prefix + "_" + events;
}

void AnalyticsManager::SendEvent(const std::string& prefix, const std::string& events,
                                 const AnalyticsParams* parameters, bool isOnce) {
    if (isOnce) {
        // The marker depends on the two name parts alone, so a second call with other parameters
        // is still held back.
        const std::string marker = PrefsKeys::AnalyticsOnce(prefix, events);
        if (PlayerPrefsManager::GetInt(marker) != 0) return;
        // Marked before sending, so a failure on the way never sends it twice.
        PlayerPrefsManager::SetInt(marker, 1);
    }
    AnalyticsPlatform::Current().EngineAnalyticsCustom(EventName(prefix, events), parameters);
}

void AnalyticsManager::Send(const std::string& prefix, const std::string& events,
                            const AnalyticsParams& parameters, bool isOnce) {
    SendEvent(prefix, events, &parameters, isOnce);
}

void AnalyticsManager::Send(const std::string& prefix, const AnalyticsParams& parameters,
                            bool isOnce) {
    SendEvent(prefix, "", &parameters, isOnce);
}

void AnalyticsManager::Send(const std::string& prefix, const std::string& events, bool isOnce) {
    // The null pointer tells the platform there is no map, which differs from an empty one.
    SendEvent(prefix, events, nullptr, isOnce);
}

void AnalyticsManager::EngineAnalyticsCustom(const std::string& eventName,
                                             const AnalyticsParams& parameters) {
    AnalyticsPlatform::Current().EngineAnalyticsCustom(eventName, &parameters);
}

}  // namespace game
