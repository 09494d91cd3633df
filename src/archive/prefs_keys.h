#pragma once
// Every key the game keeps in the preference store, and the one place their texts are
// built. Forms: int and string are the store's own; bool is an int 1/0; long and double
// are texts (decimal digits; shortest round-trip text); a time stamp is a double of
// seconds since 1970 on the local clock.
#include <span>
#include <string>
#include <string_view>

#include "src/archive/currency_type.h"
#include "src/archive/goods_type.h"

namespace game::PrefsKeys {

// Goods: quantity (int, 0), selection (string), marker (string or int).
std::string Count(GoodsType type, std::string_view itemKey);  // "Count-<type>-<item>"
// The same key written into `out`, which keeps its capacity (for keys read every frame).
void CountInto(std::string& out, GoodsType type, std::string_view itemKey);
std::string Use(GoodsType type);                          // "Use-<type>"
std::string Sign(GoodsType type, SignActionType action);  // "Sign-<type>-<action>"
// Money: "Currency_<type>" (int, 0).
std::string Currency(CurrencyType type);
// Cooldown end of a rewarded-ad placement (date and time text).
std::string RewardVideoCD(std::string_view adKey);
// Send-once analytics marker: prefix + "-" + event (int, 1 once sent).
std::string AnalyticsOnce(std::string_view prefix, std::string_view events);

inline constexpr std::string_view kCountPrefix = "Count-";
inline constexpr std::string_view kUsePrefix = "Use-";
inline constexpr std::string_view kSignPrefix = "Sign-";
inline constexpr std::string_view kCurrencyPrefix = "Currency_";
inline constexpr std::string_view kRewardVideoCDPrefix = "RewardVideoCD_";

inline constexpr std::string_view kLargeGold = "GA_Gold_0";  // large-number balance, cache form
inline constexpr std::string_view kLoginTimes = "GA-LoginTimes";
inline constexpr std::string_view kLastLoginDate = "GA-LastLoginDate";
inline constexpr std::string_view kChapterIndex = "GA-ChapterIndex";
inline constexpr std::string_view kLevelIndex = "GA-LevelIndex";
inline constexpr std::string_view kPlayerExp = "GA-PlayerExp";
inline constexpr std::string_view kPlayerFastestTime = "GA-PlayerFastestTime";
inline constexpr std::string_view kLevelUpTemp = "level_up_temp";
inline constexpr std::string_view kUnlockLockLevel = "UnClock-LockLevel";
inline constexpr std::string_view kUnlockAwardLevel = "UnClock-AwardLevel";
inline constexpr std::string_view kUnlockGoldLevel = "UnClock-GoldLevel";
inline constexpr std::string_view kHaveNewWeapon = "HaveNewWeapon";
inline constexpr std::string_view kHaveNewUnlockSkin = "HaveNewUnlockSkin";
inline constexpr std::string_view kOfflineEarnings = "OfflineEarnings";
inline constexpr std::string_view kGameTime = "GameTime";
// Gold of a finished bonus round not in the balance yet (int, absent when none is).
inline constexpr std::string_view kAwardPendingGold = "Award-PendingGold";
inline constexpr std::string_view kSceneStyleChange = "S-SceneStyleChange";
// Gold of a won level not paid yet (int, absent when none is owed).
inline constexpr std::string_view kWinPendingGold = "WinPendingGold";
inline constexpr std::string_view kHomeGuide = "HomeGuide";
inline constexpr std::string_view kIsUseRpg = "IsUseRpg";
inline constexpr std::string_view kIsCountMaxRpg = "IsCountMaxRpg";
inline constexpr std::string_view kRegisterLocalNotification = "RegisterLocalNotification";
inline constexpr std::string_view kRegNotifyResult = "regNotifyResult";
inline constexpr std::string_view kFirstInstall = "first_install";
inline constexpr std::string_view kFirstLoadingBan = "first_loading_ban";
inline constexpr std::string_view kTapticImpact = "TapticImpact";
inline constexpr std::string_view kIsVibrateOn = "is_vibrate_on";
inline constexpr std::string_view kIsSoundEffectMute = "IsSoundEffectMute";
inline constexpr std::string_view kIsBackgroundMute = "IsBackgroundMute";

// One row of the key table, for tools and the progress view.
struct StoredKey {
    std::string_view key;         // the key, or its pattern with <placeholders>
    std::string_view form;        // int, string, bool, long, double, time stamp
    std::string_view whenAbsent;  // what a read gives for a missing key
};
std::span<const StoredKey> Table();

}  // namespace game::PrefsKeys
