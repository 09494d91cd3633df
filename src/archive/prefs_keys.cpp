/*
 * Builds the texts under which values are stored, joining prefixes, enum names and the caller's
 * parts, and lists the known keys with their kind and default. The results are the stored names
 * themselves, so changing a prefix, a separator or an enum name leaves values saved under the old
 * text unread. Count and CountInto give the same key; the other builders go through Join.
 */
#include "src/archive/prefs_keys.h"

#include <array>

namespace game::PrefsKeys {
namespace {
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts)
        out += p;
    return out;
}
}  // namespace

std::string Count(GoodsType type, std::string_view itemKey) {
    std::string out;
    CountInto(out, type, itemKey);
    return out;
}
// Fills the caller's string, so repeated lookups can reuse its storage. The itemKey must not view
// into out, which is cleared before the parts are appended.
void CountInto(std::string& out, GoodsType type, std::string_view itemKey) {
    out.clear();
    for (auto p : {kCountPrefix, EnumName(type), std::string_view("-"), itemKey})
        out += p;
}
std::string Use(GoodsType type) {
    return Join({kUsePrefix, EnumName(type)});
}
std::string Sign(GoodsType type, SignActionType action) {
    return Join({kSignPrefix, EnumName(type), "-", EnumName(action)});
}
std::string Currency(CurrencyType type) {
    return Join({kCurrencyPrefix, EnumName(type)});
}
std::string RewardVideoCD(std::string_view adKey) {
    return Join({kRewardVideoCDPrefix, adKey});
}
// The hyphen is not escaped: prefix a-b with event c gives the same key as prefix a with event
// b-c.
std::string AnalyticsOnce(std::string_view prefix, std::string_view events) {
    return Join({prefix, "-", events});
}

// Describes the keys only; no default is applied here. Rows with angle brackets are patterns, so
// an exact search for a built key does not find them.
std::span<const StoredKey> Table() {
    // Static, so the returned span stays valid after the call. The size must follow the rows: too
    // many do not compile, while too few leave blank entries at the end.
    static constexpr std::array<StoredKey, 35> kTable = {{
        {"Count-<goods type>-<item key>", "int", "0"},
        {"Use-<goods type>", "string", "caller's default"},
        {"Sign-<goods type>-<sign action>", "string or int", "caller's default"},
        {"Currency_<currency type>", "int", "0"},
        {kLargeGold, "string", "50,0,0,0,0,0,0,0,0,0,0,0"},
        {kLoginTimes, "int", "0"},
        {kLastLoginDate, "string", "empty"},
        {kChapterIndex, "int", "1"},
        {kLevelIndex, "int", "1"},
        {kPlayerExp, "int", "-"},
        {kPlayerFastestTime, "long", "-"},
        {kLevelUpTemp, "string", "absent"},
        {kUnlockLockLevel, "int", "-"},
        {kUnlockAwardLevel, "int", "-"},
        {kUnlockGoldLevel, "int", "-"},
        {kHaveNewWeapon, "int", "0"},
        {kHaveNewUnlockSkin, "any", "-"},
        {kOfflineEarnings, "time stamp", "absent"},
        {kGameTime, "time stamp", "absent"},
        {kAwardPendingGold, "int", "absent"},
        {kSceneStyleChange, "int", "0"},
        {kWinPendingGold, "int", "absent"},
        {kHomeGuide, "int", "0"},
        {kIsUseRpg, "bool", "false"},
        {kIsCountMaxRpg, "bool", "false"},
        {kRegisterLocalNotification, "bool", "false"},
        {kRegNotifyResult, "int", "absent"},
        {kFirstInstall, "bool", "false"},
        {kFirstLoadingBan, "bool", "false"},
        {kTapticImpact, "time stamp", "absent"},
        {kIsVibrateOn, "int", "1"},
        {kIsSoundEffectMute, "int", "0"},
        {kIsBackgroundMute, "int", "0"},
        {"RewardVideoCD_<ad key>", "string", "the minimum date"},
        {"<analytics prefix>-<event>", "int", "0"},
    }};
    return kTable;
}

}  // namespace game::PrefsKeys
