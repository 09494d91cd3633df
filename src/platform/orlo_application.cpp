/*
 * Gives the game one component for platform services: most operations are passed to an
 * implementation object obtained from MakePlatform, and results come back as named messages that
 * the table in Messages maps to callback methods. Awake creates and wires everything, Update
 * drives the implementation, and OnDestroy gives up the analytics slot. The show and hide ad
 * callbacks share the saved volume and time scale, so a freeze begun by one is undone by the
 * other. Pictures are written to a file before they are shared, and channel names are converted in
 * both directions.
 */
#include "src/platform/orlo_application.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/remote_settings.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/platform/native_bridge.h"
#include "engine/store/preferences.h"
#include "src/platform/notification_schedule.h"
#include "src/platform/orlo_application_platform.h"
#include "src/platform/share_picture_file.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/sk_tools.h"
#include "src/shooting/sound_3d.h"

namespace game {

using engine::Log;

// Registered as abstract because MakePlatform is pure virtual; only a derived class that supplies
// it can be created.
RAILSHOT_REGISTER_ABSTRACT_COMPONENT(OrloApplication)

OrloApplication::OrloApplication() = default;
// Defined here because the unique_ptr needs the complete OrloApplicationPlatform to delete it, and
// the header only forward-declares that class.
OrloApplication::~OrloApplication() = default;

// Belongs to the implementation class, not to the component, and only writes a log line.
void OrloApplicationPlatform::Login() {
    Log::Info("Login");
}

// The strings are what a sender uses to reach a callback, so they have to stay as they are even if
// a method is renamed. A new callback needs an entry here as well as its declaration, or no
// message will find it.
void OrloApplication::Messages(engine::MessageTable<OrloApplication>& m) {
    m.Add("callback_didShowAdWithTag", &OrloApplication::callback_didShowAdWithTag)
        .Add("callback_didHideAdWithTag", &OrloApplication::callback_didHideAdWithTag)
        .Add("callback_didCompleteAdWithTag", &OrloApplication::callback_didCompleteAdWithTag)
        .Add("callback_didFailToCompleteAdWithTag",
             &OrloApplication::callback_didFailToCompleteAdWithTag)
        .Add("callback_didClickAdWithTag", &OrloApplication::callback_didClickAdWithTag)
        .Add("callback_bannerWasClicked", &OrloApplication::callback_bannerWasClicked)
        .Add("callback_registerNotificationResult",
             &OrloApplication::callback_registerNotificationResult)
        .Add("callback_registerNotification_launch",
             &OrloApplication::callback_registerNotification_launch)
        .Add("callback_fbShareResult", &OrloApplication::callback_fbShareResult)
        .Add("callback_completeFacebookLogin", &OrloApplication::callback_completeFacebookLogin)
        .Add("callback_failedFacebookLogin", &OrloApplication::callback_failedFacebookLogin)
        .Add("callback_didInstallShortcut", &OrloApplication::callback_didInstallShortcut);
}

void OrloApplication::Awake() {
    // MakePlatform is called here and not in the constructor, where a virtual call would not reach
    // the derived class. An implementation that an earlier operation already created through
    // platform() is kept.
    if (!platform_) platform_ = MakePlatform();
    platform_->OnCreate();
    // Bridge messages are addressed to an object by this name, so the object takes it whatever it
    // was called in the scene.
    gameObject()->SetName(std::string(engine::NativeBridge::kCallbackObject));
    // The sound components are added only when missing, so ones already placed on the object are
    // kept and not doubled.
    if (!gameObject()->GetComponent<Sound2D>()) gameObject()->AddComponent<Sound2D>();
    if (!gameObject()->GetComponent<Sound3D>()) gameObject()->AddComponent<Sound3D>();
    // The fallbacks, false for banners and true for ads, are the same as the initial values of the
    // two fields.
    CanShowBannerRemote = engine::RemoteSettings::GetBool("EnableBanner", false);
    CanAdsByRemote = engine::RemoteSettings::GetBool("CanAdsByRemote", true);
    if (gameObject()->parentObject())
        Log::Warning("the platform object is not a root object and will not survive scene changes");
    else
        engine::DontDestroyOnLoad(gameObject());
    // From here until OnDestroy, or until another platform is installed, analytics sent through
    // AnalyticsPlatform::Current arrive at this object.
    AnalyticsPlatform::Install(this);
    // Vibration from game code and widgets goes through the throttled wrapper to here.
    engine::Ref<OrloApplication> self(this);
    // The sender is not removed in OnDestroy and may outlive this component. It therefore holds a
    // Ref instead of a plain pointer, and a vibration requested after the component is gone is
    // dropped by the null test.
    SKTools::SetTapticSender([self](TapticImpactType type) {
        if (OrloApplication* app = self.Get()) app->TapticImpact(type);
    });
    Log::Info("platform layer: {}", platform_->name());
}

void OrloApplication::Update() {
    platform().Update();
}

void OrloApplication::OnDestroy() {
    // Clears the slot only if it still holds this object. If a second platform object woke up and
    // installed itself before this one was destroyed, clearing without the test would cut off the
    // new one.
    if (&AnalyticsPlatform::Current() == this) AnalyticsPlatform::Install(nullptr);
}

// Access point for the forwarding methods below. Creating the implementation here does not call
// its OnCreate; Awake does that later on the same object, so an implementation must be able to
// take calls before OnCreate.
OrloApplicationPlatform& OrloApplication::platform() {
    // Operations may come before the creation step (an inactive object, say).
    if (!platform_) platform_ = MakePlatform();
    return *platform_;
}

// ---- ads
// ------------------------------------------------------------------------------------------

void OrloApplication::ShowBanner(bool isTop, const std::string& tag) {
    // The remote switches read in Awake are not consulted in these forwards; a test against them
    // has to happen in the implementation or in the caller.
    platform().ShowBanner(isTop, tag);
}
void OrloApplication::ShowBanner(bool isTop) {
    platform().ShowBanner(isTop);
}
void OrloApplication::ShowBannerNoRemote(bool isTop) {
    platform().ShowBannerNoRemote(isTop);
}
void OrloApplication::HideBanner() {
    platform().HideBanner();
}
bool OrloApplication::IsInterstitialAdAvailableForTag(const std::string& tag) {
    return platform().IsInterstitialAdAvailableForTag(tag);
}
void OrloApplication::ShowInterstitialAdForTag(const std::string& tag, Completed completed) {
    // The callback is moved on and no copy stays here, so when it runs is decided entirely by the
    // implementation.
    platform().ShowInterstitialAdForTag(tag, std::move(completed));
}
void OrloApplication::ShowInterstitialAdForTag(const std::string& tag) {
    platform().ShowInterstitialAdForTag(tag);
}
bool OrloApplication::IsStaticInterstitialAdAvailableForTag(const std::string& tag) {
    return platform().IsStaticInterstitialAdAvailableForTag(tag);
}
void OrloApplication::ShowStaticInterstitialAdForTag(const std::string& tag, Completed completed) {
    platform().ShowStaticInterstitialAdForTag(tag, std::move(completed));
}
void OrloApplication::ShowStaticInterstitialAdForTag(const std::string& tag) {
    platform().ShowStaticInterstitialAdForTag(tag);
}
bool OrloApplication::IsIncentivizedAdAvailableForTag(const std::string& tag) {
    return platform().IsIncentivizedAdAvailableForTag(tag);
}
void OrloApplication::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                               float maxWaitingtimeForRewards) {
    // The waiting time is only passed along; this class runs no timer for late rewards.
    platform().ShowIncentivizedAdForTag(tag, std::move(completed), maxWaitingtimeForRewards);
}
bool OrloApplication::IsNativeAdAvailable() {
    return platform().IsNativeAdAvailable();
}
std::string OrloApplication::LoadNativeAdInfo() {
    return platform().LoadNativeAdInfo();
}
void OrloApplication::ClickNativeAd(const std::string& adId) {
    platform().ClickNativeAd(adId);
}
void OrloApplication::ShowGifAds(int x, int y, int rotate, float scale) {
    platform().ShowGifAds(x, y, rotate, scale);
}
void OrloApplication::HideGifAds() {
    platform().HideGifAds();
}

// ---- analytics
// ----------------------------------------------------------------------------------------

void OrloApplication::AnalyticsCustom(const std::string& eventName,
                                      const AnalyticsParams* parameters) {
    // The AnalyticsCustom forms override AnalyticsPlatform, so they serve both direct calls and
    // events that come through the installed platform. The pointer is passed on unchanged and may
    // be null.
    platform().AnalyticsCustom(eventName, parameters);
}
void OrloApplication::AnalyticsCustom(const std::string& eventName, const std::string& key,
                                      const std::string& value) {
    platform().AnalyticsCustom(eventName, key, value);
}
void OrloApplication::AnalyticsCustom(const std::string& eventName) {
    platform().AnalyticsCustom(eventName);
}
void OrloApplication::AnalyticsCustomSingleParam(const std::string& eventName,
                                                 const std::string& parameter) {
    platform().AnalyticsCustomSingleParam(eventName, parameter);
}
void OrloApplication::UmengLevelStart(const std::string& level) {
    platform().UmengLevelStart(level);
}
void OrloApplication::UmengLevelFail(const std::string& level) {
    platform().UmengLevelFail(level);
}
void OrloApplication::UmengLevelFail(const std::string& level, int score) {
    platform().UmengLevelFail(level, score);
}
void OrloApplication::UmengLevelFinish(const std::string& level) {
    platform().UmengLevelFinish(level);
}
void OrloApplication::UmengLevelFinish(const std::string& level, int score) {
    platform().UmengLevelFinish(level, score);
}
void OrloApplication::UmengSetUserLevel(int levelNo) {
    platform().UmengSetUserLevel(levelNo);
}
void OrloApplication::ReYunTrackEvent(const std::string& eventName) {
    platform().ReYunTrackEvent(eventName);
}
void OrloApplication::KochavaCustomEvent(const std::string& eventName) {
    platform().KochavaCustomEvent(eventName);
}
void OrloApplication::KochavaCustomEvent(const std::string& eventName, const std::string& key,
                                         const AnalyticsValue& value) {
    platform().KochavaCustomEvent(eventName, key, value);
}
void OrloApplication::KochavaCustomEvent(const std::string& eventName,
                                         const AnalyticsParams& parameters) {
    platform().KochavaCustomEvent(eventName, parameters);
}
void OrloApplication::KochavaAdViewEvent(const std::string& adType) {
    platform().KochavaAdViewEvent(adType);
}
void OrloApplication::HeEventTrack(const std::string& eventName) {
    platform().HeEventTrack(eventName);
}
void OrloApplication::GameLoad() {
    platform().GameLoad();
}
void OrloApplication::InitAvidlyAdConfigWithGameAccountId(const std::string& accountId) {
    platform().InitAvidlyAdConfigWithGameAccountId(accountId);
}
std::map<std::string, std::string> OrloApplication::GetAvidlyAdConfigWithPlacementID(
    const std::string&) {
    return {};
}

// ---- notifications, device, store
// ------------------------------------------------------------------------

void OrloApplication::RegisterLocalNotification() {
    platform().RegisterLocalNotification();
}
void OrloApplication::AddLocalNotification(const std::string& notifiText, float waitSecond) {
    platform().AddLocalNotification(notifiText, waitSecond);
}
void OrloApplication::ClearAllLocalNotifications() {
    platform().ClearAllLocalNotifications();
}

// Only adds notifications and does not clear earlier ones, so a second call without
// ClearAllLocalNotifications in between schedules a second set.
void OrloApplication::AddCommonLocalNotifications(const std::string& morrowMsg,
                                                  const std::string& day357Msg,
                                                  const std::string& day468Msg) {
    // No pick function is given, so the alternatives are drawn with the engine's Random. The cast
    // to float loses nothing: the longest wait, from 06:00 to 18:15 seven days later, is 648900 s,
    // and a float holds whole numbers exactly up to 16777216.
    for (const auto& n : CommonLocalNotifications(engine::WallClock::LocalSeconds(), morrowMsg,
                                                  day357Msg, day468Msg))
        AddLocalNotification(n.text, static_cast<float>(n.waitSeconds));
}

// Awake makes this the end of the route from SKTools. A direct call skips the throttling done
// there.
void OrloApplication::TapticImpact(TapticImpactType type) {
    platform().TapticImpact(type);
}
void OrloApplication::QuitApp() {
    platform().QuitApp();
}
void OrloApplication::RateByUrl() {
    platform().RateByUrl();
}
bool OrloApplication::CanRateInGame() {
    return platform().CanRateInGame();
}
void OrloApplication::RateInGame() {
    platform().RateInGame();
}
void OrloApplication::SendEmail(const std::string& subject, const std::string& recipients,
                                const std::string& emailBody) {
    platform().SendEmail(subject, recipients, emailBody);
}
// Asked from the implementation at each call; no channel is cached in the component.
OrloApplication::Channel OrloApplication::channel() {
    return platform().channel();
}
std::string OrloApplication::udid() {
    return platform().udid();
}
int OrloApplication::GetSystemVersion() {
    return platform().GetSystemVersion();
}
void OrloApplication::Login() {
    platform().Login();
}
bool OrloApplication::leaderboardSupported() {
    return platform().leaderboardSupported();
}
bool OrloApplication::ReportScoreToLeaderboard(int64_t score, const std::string& boardId) {
    return platform().ReportScoreToLeaderboard(score, boardId);
}
bool OrloApplication::ReportAchievement(int64_t score, const std::string& boardId) {
    return platform().ReportAchievement(score, boardId);
}
bool OrloApplication::ShowLeaderboard() {
    return platform().ShowLeaderboard();
}
bool OrloApplication::ShowAchievements() {
    return platform().ShowAchievements();
}
bool OrloApplication::IsNeedShowMoreGame() {
    return platform().IsNeedShowMoreGame();
}
bool OrloApplication::IsNeedShowPrivacy() {
    return platform().IsNeedShowPrivacy();
}
bool OrloApplication::IsNeedShowFeedBack() {
    return platform().IsNeedShowFeedBack();
}
bool OrloApplication::IsNeedShowLogout() {
    return platform().IsNeedShowLogout();
}
bool OrloApplication::IsNeedShowAntiAddiction() {
    return platform().IsNeedShowAntiAddiction();
}
void OrloApplication::MoreGameClick() {
    platform().MoreGameClick();
}
void OrloApplication::ShowPrivacy(PrivacyType privacyType) {
    platform().ShowPrivacy(privacyType);
}
void OrloApplication::ShowLogout() {
    platform().ShowLogout();
}
void OrloApplication::ShowAntiAddction() {
    platform().ShowAntiAddction();
}
void OrloApplication::OnMiniMoreGameClick(const std::string& url) {
    Log::Info("OnMiniMoreGameClick:{}", url);
}

void OrloApplication::Share(const std::optional<std::string>& text, const std::string& imagePath) {
    platform().Share(text, imagePath);
}

// The missing text selects the overload that takes a path. When the picture cannot be saved
// nothing is shared, and SaveSharePicture has already logged the error.
void OrloApplication::Share(const SharePicture& image) {
    if (auto path = SaveSharePicture(image)) Share(std::nullopt, *path);
}

// The second argument is now a string path, so this reaches the path overload and does not call
// itself.
void OrloApplication::Share(const std::string& text, const SharePicture& image) {
    if (auto path = SaveSharePicture(image)) Share(text, *path);
}

void OrloApplication::FBShareText(const std::string& text, const std::string& hashTag,
                                  ShareCallback shareCallback) {
    // The callback goes to the implementation and is not put in mShareCallback here.
    platform().FBShareText(text, hashTag, std::move(shareCallback));
}

void OrloApplication::FBShareImage(const std::string& hashTag, const std::string& imagePath,
                                   ShareCallback shareCallback) {
    platform().FBShareImage(hashTag, imagePath, std::move(shareCallback));
}

void OrloApplication::FBShareImage(const std::string& hashTag, const SharePicture& image,
                                   ShareCallback shareCallback) {
    // Saving comes first because the path overload works on a finished file.
    if (auto path = SaveSharePicture(image)) FBShareImage(hashTag, *path, std::move(shareCallback));
}

void OrloApplication::FacebookLogin(FacebookLoginCallback callback) {
    platform().FacebookLogin(std::move(callback));
}
void OrloApplication::FacebookLogout() {
    platform().FacebookLogout();
}
bool OrloApplication::FacebookHasAuthorized() {
    return platform().FacebookHasAuthorized();
}
std::string OrloApplication::FacebookUserId() {
    return platform().FacebookUserId();
}

// Uses one fixed file name, so each picture replaces the previous one and files do not pile up.
// The path is therefore good only until the next picture is saved.
std::optional<std::string> OrloApplication::SaveSharePicture(const SharePicture& image) {
    const std::string path = engine::Application::persistentDataPath() + "/temp_share_image.png";
    if (!WriteSharePicturePng(image, path)) {
        Log::Error("share: the picture ({} x {}) cannot be saved as {}", image.width, image.height,
                   path);
        return std::nullopt;
    }
    return path;
}

// ---- bridge callbacks
// ----------------------------------------------------------------------------------------

void OrloApplication::callback_didShowAdWithTag(const std::string& tag) {
    Log::Info("NAV-callback_didShowAdWithTag{}", tag);
    // With volume 0.8 and time scale 0.5, the first show saves those two values. A second show
    // would read 0 and 0, and the later hide would then leave the game silent and stopped.
    if (adShowing_) {
        // A repeated show must not save the frozen scale as the one to restore.
        Log::Warning(
            "an ad show arrived again before its hide ({}); the game stays frozen as it was", tag);
        return;
    }
    adShowing_ = true;
    // Forgets the reward of the previous ad, so HasGettedADRewards speaks about this one. It sits
    // after the early return so that a repeated show does not wipe a reward already reported.
    hasGettedADRewards_ = false;
    auto& audio = engine::AudioSystem::Instance();
    // The volume has to be read before it is set to 0; the same holds for the time scale below.
    saveVolume_ = audio.volume();
    audio.SetVolume(0);
    // This field is public, and whatever it holds when the ad hides is what gets restored. Code
    // that wants another speed after the ad has to change it here, as a scale set directly on Time
    // is overwritten by the hide.
    saveTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    // Raised last, so listeners find adShowing() true and the game already frozen.
    onDidShowAd();
}

void OrloApplication::callback_didHideAdWithTag(const std::string& tag) {
    Log::Info("NAV-callback_didHideAdWithTag{}", tag);
    // A hide without a matching show leaves volume and time scale alone. The saved values would
    // then be the initial 1 or left over from an earlier ad, and would override what the game uses
    // now.
    if (adShowing_) {
        adShowing_ = false;
        engine::AudioSystem::Instance().SetVolume(saveVolume_);
        engine::Time::SetTimeScale(saveTimeScale);
    }
    // Raised after the restore, so listeners run with the game's own volume and speed. It is also
    // raised for a hide that had no show.
    onDidHideAd();
}

void OrloApplication::callback_didCompleteAdWithTag(const std::string& tag) {
    Log::Info("NAV-callback_didCompleteAdWithTag{}", tag);
    // Set before the event so that a listener asking HasGettedADRewards gets true. The hide
    // callback does not touch the flag, so a report arriving after the hide still counts.
    hasGettedADRewards_ = true;
    onDidCompleteAdRewards();
}

void OrloApplication::callback_didFailToCompleteAdWithTag(const std::string& tag) {
    Log::Info("NAV-callback_didFailToCompleteAdWithTag{}", tag);
    // Withdraws a reward reported earlier for the same ad; as above, the flag changes before
    // listeners hear of it.
    hasGettedADRewards_ = false;
    onDidCompleteAdRewardsFailed();
}

void OrloApplication::callback_didClickAdWithTag(const std::string& tag) {
    Log::Info("NAV-callback_didClickAdWithTag{}", tag);
    onADWasClicked();
}

void OrloApplication::callback_bannerWasClicked(const std::string& tag) {
    Log::Info("NAV-callback_bannerWasClicked{}", tag);
    onBannerWasClicked();
}

void OrloApplication::callback_registerNotificationResult(const std::string& result) {
    // The result is reported once. The test is for the key's presence, not its value, so a stored
    // refusal of 0 blocks later reports just as a stored 1 does.
    if (engine::Preferences::HasKey("regNotifyResult")) return;
    // Other texts are ignored without storing the key, which leaves the way open for a valid
    // result later.
    if (result != "1" && result != "0") return;
    const bool granted = result == "1";
    // The result "1" is sent as true and stored as 1, while "0" is sent as false and stored as 0.
    const AnalyticsParams parameters{{"result", granted}};
    EngineAnalyticsCustom("regNotifyResult", &parameters);
    engine::Preferences::SetInt("regNotifyResult", granted ? 1 : 0);
}

void OrloApplication::callback_registerNotification_launch() {
    // Has no once-only test like the result above: each message sends the event again.
    EngineAnalyticsCustom("regNotifyLanuch");
}

void OrloApplication::callback_fbShareResult(const std::string& result) {
    Log::Info("callback_fbShareResult :{}", result);
    // The test is needed because calling an empty std::function throws. The callback stays set
    // afterwards and receives later results too, until it is replaced.
    if (mShareCallback) mShareCallback(result);
}

void OrloApplication::callback_completeFacebookLogin(const std::string& userId) {
    // Success and failure raise the same event, so listeners must look at the flag before they use
    // the user id.
    onFacebookLogin(true, userId);
}
void OrloApplication::callback_failedFacebookLogin() {
    onFacebookLogin(false, "");
}
void OrloApplication::callback_didInstallShortcut() {
    onInstallShortcutSuccess();
}

// ---- channel
// ----------------------------------------------------------------------------------------------------

namespace {
// The values ParseChannel tries, in this order. A new channel needs an entry here and a case in
// ChannelName; without the entry its name would parse as unknown.
constexpr OrloApplication::Channel kChannels[] = {
    OrloApplication::Channel::ios_appstore, OrloApplication::Channel::android_googleplay,
    OrloApplication::Channel::oppo,         OrloApplication::Channel::vivo,
    OrloApplication::Channel::m4399,        OrloApplication::Channel::orlosoft,
    OrloApplication::Channel::oppo_mini,    OrloApplication::Channel::unknown};
}  // namespace

// The returned texts are literals, so the pointer stays valid for the whole run. They must be in
// lower case, because ParseChannel lowers only the text it is given.
const char* OrloApplication::ChannelName(Channel channel) {
    // There is no default case, which lets a compiler warn when a new channel is not handled.
    switch (channel) {
        case Channel::ios_appstore:
            return "ios_appstore";
        case Channel::android_googleplay:
            return "android_googleplay";
        case Channel::oppo:
            return "oppo";
        case Channel::vivo:
            return "vivo";
        case Channel::m4399:
            return "m4399";
        case Channel::orlosoft:
            return "orlosoft";
        case Channel::oppo_mini:
            return "oppo_mini";
        case Channel::unknown:
            return "unknown";
    }
    // Reached only by a value outside the enumeration, such as a cast from 9.
    return "unknown";
}

// Matches the whole name, not a prefix: "OPPO_Mini" is lowered to "oppo_mini" and passes over oppo
// before it matches. An empty text matches no name and gives unknown.
OrloApplication::Channel OrloApplication::ParseChannel(const std::string& text) {
    std::string lower = text;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The left side is a std::string, so the comparison is by content and not by pointer.
    for (Channel c : kChannels)
        if (lower == ChannelName(c)) return c;
    return Channel::unknown;
}

}  // namespace game
