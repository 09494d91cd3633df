/*
 * Decides whether an ad may run, asks GameApplication to show it and reports the outcome. The
 * public play methods differ only in the tag and the chapter rule and meet in PlayInterstitial and
 * PlayIncentivized. Both kinds of ad share s_last_show_ads_time, so a rewarded ad that was watched
 * also holds back the next interstitial. Cool-downs of reward places are separate: each is an end
 * time kept as text in the preference store, and callers ask for it with IsRewardVideoCD, as the
 * play methods do not check it.
 */
#include "src/platform/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/remote_settings.h"
#include "engine/core/wall_clock.h"
#include "src/app/game_application.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/game_archives.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/string_template.h"
#include "src/platform/analytics_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AdsManager)

namespace {

// The pause and the stored cool-down ends are both measured on this clock, so their times can be
// compared directly.
double Now() {
    return engine::WallClock::LocalSeconds();
}

// Adds the caller's entries after the manager's own; a caller entry that would replace
// one of them is the caller's mistake and is left out.
void AppendCallerEntries(AnalyticsParams& into, const std::optional<AnalyticsParams>& caller,
                         size_t ownCount) {
    if (!caller) return;
    for (const auto& entry : *caller) {
        bool clash = false;
        // Only the first ownCount entries are compared, not those appended here. With own keys
        // chapter, type and action, a caller's "type" is dropped with a warning while its "from"
        // becomes the fourth entry.
        for (size_t i = 0; i < ownCount && i < into.size(); ++i)
            clash |= into[i].first == entry.first;
        if (clash) {
            engine::Log::Warning(
                "ads: the caller's \"{}\" clashes with the event's own entry and is left out",
                entry.first);
            continue;
        }
        into.push_back(entry);
    }
}

void ShowAdsUnloadTip() {
    auto row = StringTemplate::Tem("@adsunload");
    // Without a row in the text table the tip shows the raw key.
    PopupTipsPanel::PopupTips(row ? row->text : std::string("@adsunload"));
}

}  // namespace

void AdsManager::Awake() {
    // Counting from here makes the first interstitial wait out a full pause too.
    s_last_show_ads_time = Now();
}

void AdsManager::ResetTime() {
    s_last_show_ads_time = Now();
}

void AdsManager::PlayInterstitialAd(const std::optional<AnalyticsParams>& parameters) {
    // Chapters below 5 end here silently, with no failure event; the tagged form does not pass
    // this test.
    if (GameArchives::ChapterIndex() < 5) return;
    PlayInterstitial(parameters, nullptr);
}

void AdsManager::PlayInterstitialAdForTag(const std::optional<AnalyticsParams>& parameters,
                                          const std::string& tag) {
    PlayInterstitial(parameters, &tag);
}

void AdsManager::PlayInterstitial(const std::optional<AnalyticsParams>& parameters,
                                  const std::string* tag) {
    const int pause = engine::RemoteSettings::GetInt("show_interstitial_ads_time", 30);
    // With a pause of 30 and the last ad at 75, a call at 100 is refused and one at 105 goes on.
    // This comes before the availability test, so calls within the pause report nothing.
    if (Now() - s_last_show_ads_time < pause) return;
    GameApplication* app = GameApplication::Instance();
    if (!app) return;
    const bool available =
        tag ? app->IsInterstitialAdAvailableForTag(*tag) : app->IsInterstitialAdAvailable();
    // A missing interstitial is reported but shows no tip, and the time stays untouched, so the
    // next break can try again at once.
    if (!available) {
        AnalyticsManager::Send("ads", "interstitialFail",
                               {{"network", engine::Application::internetReachabilityName()}},
                               false);
        return;
    }
    // Set before the ad is shown, so a second request while it is still up falls within the pause;
    // the close then moves the time forward.
    s_last_show_ads_time = Now();
    // The pause counts from the ad's close.
    engine::Ref<AdsManager> self(this);
    // The close may come after this manager is gone, so the reference is tested then instead of
    // capturing a bare pointer.
    auto closed = [self] {
        if (AdsManager* m = self.Get()) m->ResetTime();
    };
    if (tag)
        app->ShowInterstitialAdForTag(*tag, closed);
    else
        app->ShowInterstitialAd(closed);
    AnalyticsParams event{
        {"chapter", GameArchives::ChapterIndex()}, {"type", "finish"}, {"action", "start"}};
    // The size is taken before anything is appended, so it counts just the three entries above.
    AppendCallerEntries(event, parameters, event.size());
    AnalyticsManager::Send("ads", "interstitial", event, false);
}

void AdsManager::PlayIncentivizedAd(const std::string& adsKey, Completed completed,
                                    const std::optional<AnalyticsParams>& parameters, bool isCD) {
    PlayIncentivized(adsKey, nullptr, std::move(completed), parameters, isCD);
}

void AdsManager::PlayIncentivizedAdForTag(const std::string& adsKey, const std::string& tag,
                                          Completed completed,
                                          const std::optional<AnalyticsParams>& parameters,
                                          bool isCD) {
    PlayIncentivized(adsKey, &tag, std::move(completed), parameters, isCD);
}

void AdsManager::ReportNotReady(const std::string& adsKey) {
    ShowAdsUnloadTip();
    // The same key failing again in a row is reported once.
    if (adsKey == lastFailType) return;
    lastFailType = adsKey;
    AnalyticsManager::Send(
        "rewardedVideoFail",
        AnalyticsParams{{"action", "fail"},
                        {"reason", "notready"},
                        {"network", engine::Application::internetReachabilityName()}},
        false);
}

void AdsManager::PlayIncentivized(const std::string& adsKey, const std::string* tag,
                                  Completed completed,
                                  const std::optional<AnalyticsParams>& parameters, bool isCD) {
    GameApplication* app = GameApplication::Instance();
    // On this return and the not-ready one below, completed is never called, so a caller must not
    // block its flow waiting for an answer.
    if (!app) return;
    const bool available =
        tag ? app->IsIncentivizedAdAvailableForTag(*tag) : app->IsIncentivizedAdAvailable();
    if (!available) {
        ReportNotReady(adsKey);
        return;
    }
    engine::Ref<AdsManager> self(this);
    // The key, callback and parameters are captured by value because the answer can arrive after
    // the caller's references have ended.
    auto result = [self, adsKey, completed = std::move(completed), parameters, isCD](bool ok) {
        AdsManager* m = self.Get();
        // A cancelled ad starts no cool-down and does not delay the next interstitial.
        if (!ok) {
            if (m)
                AnalyticsManager::Send("rewardedVideoFail",
                                       AnalyticsParams{{"action", "fail"}, {"reason", "cancel"}},
                                       false);
            if (completed) completed(false);
            return;
        }
        if (m) {
            // A rewarded ad also delays the next interstitial.
            m->s_last_show_ads_time = Now();
            // Stored before completed runs, so a callback that asks IsRewardVideoCD already sees
            // the new cool-down.
            if (isCD) m->SetRewardVideoCD(adsKey);
            // Here the caller's entries come first and the manager's own win, the reverse of the
            // interstitial event. From "from" and "action" given by the caller, the result is
            // "from", "adsKey", then "action" with the value "finish".
            AnalyticsParams event = parameters.value_or(AnalyticsParams{});
            const size_t callerCount = event.size();
            const std::pair<std::string, std::string> own[] = {{"adsKey", adsKey},
                                                               {"action", "finish"}};
            for (const auto& entry : own) {  // no structured binding: Clang 14 cannot capture one
                const std::string& key = entry.first;
                const bool clash =
                    std::any_of(event.begin(), event.begin() + static_cast<long>(callerCount),
                                [&](const AnalyticsParam& e) { return e.first == key; });
                if (clash) {
                    engine::Log::Warning(
                        "ads: the caller's \"{}\" is replaced by the event's own entry", key);
                    std::erase_if(event, [&](const AnalyticsParam& e) { return e.first == key; });
                }
                event.emplace_back(key, entry.second);
            }
            AnalyticsManager::Send("rewardedVideo", event, false);
        }
        // Outside the test on m, so the player's reward is still granted when the manager has gone
        // in the meantime.
        if (completed) completed(true);
    };
    if (tag)
        app->ShowIncentivizedAdForTag(*tag, std::move(result));
    else
        app->ShowIncentivizedAd(std::move(result));
}

// ---- cool-down -------------------------------------------------------------------------------

std::string AdsManager::FormatLocalDateTime(double localSeconds) {
    // Rounding down keeps the fraction from being negative, even before 1970. For 3725.5 the text
    // is "1970-01-01 01:02:05.500".
    const double whole = std::floor(localSeconds);
    const engine::LocalDate d = engine::WallClock::DateOf(whole);
    const double dayStart = engine::WallClock::SecondsOf(d.year, d.month, d.day);
    const long long inDay = static_cast<long long>(whole - dayStart);
    int millis = static_cast<int>(std::lround((localSeconds - whole) * 1000.0));
    // A fraction such as 0.9996 rounds to 1000, which would need a fourth digit and no longer
    // parse.
    if (millis > 999) millis = 999;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld.%03d", d.year, d.month,
                  d.day, inDay / 3600, inDay / 60 % 60, inDay % 60, millis);
    return text;
}

std::optional<double> AdsManager::ParseLocalDateTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0, used = 0;
    // The %n count is not among the seven conversions; comparing it with the length refuses text
    // that has anything after the milliseconds. Those are read as a whole number, so ".050" means
    // 50 ms.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%n", &year, &month, &day, &hour,
                    &minute, &second, &millis, &used) != 7 ||
        used != static_cast<int>(text.size()))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
        millis < 0)
        return std::nullopt;
    return engine::WallClock::SecondsOf(year, month, day, hour, minute, second + millis / 1000.0);
}

double AdsManager::EarliestDateTime() {
    // Lies before any present time, so a key with no stored end counts as not cooling down.
    return engine::WallClock::SecondsOf(1, 1, 1);
}

void AdsManager::SetRewardVideoCD(const std::string& key) {
    const int seconds = engine::RemoteSettings::GetInt("show_rewardVideoCD", 30);
    // Replaces an earlier end instead of adding to it: at 12:00:00 with 30 seconds the stored end
    // is 12:00:30.000.
    PlayerPrefsManager::SetString(PrefsKeys::RewardVideoCD(key),
                                  FormatLocalDateTime(Now() + seconds));
}

double AdsManager::GetRewardVideoCDEndTime(const std::string& key) const {
    const std::string stored = PlayerPrefsManager::GetString(PrefsKeys::RewardVideoCD(key));
    if (stored.empty()) return EarliestDateTime();
    // Text that cannot be read is left in the store, so each later query warns again.
    if (auto end = ParseLocalDateTime(stored)) return *end;
    engine::Log::Warning("ads: the cool-down end \"{}\" of {} is not a date-time; no cool-down",
                         stored, key);
    return EarliestDateTime();
}

bool AdsManager::IsRewardVideoCD(const std::string& key) const {
    // The end itself is already outside the cool-down.
    return Now() < GetRewardVideoCDEndTime(key);
}

// ---- banner
// ----------------------------------------------------------------------------------------

void AdsManager::ShowBanner() {
    GameApplication* app = GameApplication::Instance();
    if (!app) return;
    // The flag is read at each call, so a call that hid the banner has to be repeated once the
    // flag is set.
    if (PlayerPrefsManager::GetBool(PrefsKeys::kFirstLoadingBan))
        app->ShowBannerNoRemote(false);
    else
        app->HideBanner();
}

void AdsManager::HideBanner() {
    if (GameApplication* app = GameApplication::Instance()) app->HideBanner();
}

}  // namespace game
