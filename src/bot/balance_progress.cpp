/*
 * Works out what a player would hold on reaching a chapter and writes it as the preference store a
 * run starts from. ProgressAtChapter replays the earlier wins one by one, letting Spend turn the
 * gold into levels after the first grant and after each win, then derives the weapon and scene
 * style from the number of wins. WriteProgress takes that struct unchanged and puts it into the
 * store as one group. Both read the same game settings and weapon templates, so these must be
 * loaded before either is called.
 */
#include "src/bot/balance_progress.h"

#include <algorithm>
#include <filesystem>

#include "engine/store/preference_store.h"
#include "engine/store/preferences.h"
#include "src/app/home_panel.h"
#include "src/archive/prefs_keys.h"
#include "src/config/game_setting.h"
#include "src/config/weapon_template.h"

namespace game {
namespace {

constexpr const char* kWeaponLevel = "WeaponLevel";
constexpr const char* kCharacterLevel = "CharacterLevel";

// The cheaper upgrade first, while the gold lasts: the home screen's offer a thrifty
// player takes after every win.
void Spend(BalanceProgress& p) {
    // Each pass buys one level and asks both prices again, since a purchase moves its own price. A
    // tie goes to the weapon.
    for (;;) {
        const int weapon = HomePanel::WeaponUpPrice(p.weaponLevel);
        const int character = HomePanel::CharacterUpPrice(p.characterLevel);
        const bool weaponFirst = weapon <= character;
        const int price = weaponFirst ? weapon : character;
        // Gold never goes below zero, and a price of zero or less ends the buying, so the loop
        // cannot spin on free levels.
        if (price <= 0 || p.gold < price) return;
        p.gold -= price;
        ++(weaponFirst ? p.weaponLevel : p.characterLevel);
    }
}

}  // namespace

BalanceProgress ProgressAtChapter(int chapter, const std::vector<int>& winGold) {
    const GameSetting& setting = GameSetting::Instance();
    BalanceProgress p;
    p.chapter = std::max(chapter, 1);
    const int wins = p.chapter - 1;
    // The first start's grant.
    p.gold = 60;
    Spend(p);
    for (int j = 0; j < wins; ++j) {
        // Win j + 1 pays entry j, and later wins repeat the last entry: with {10, 20} and chapter
        // 5 the four wins pay 10, 20, 20, 20. A negative entry pays nothing.
        if (!winGold.empty())
            p.gold += std::max(winGold[std::min(static_cast<size_t>(j), winGold.size() - 1)], 0);
        Spend(p);
    }
    p.weapon = setting.DefaultWeaponKey;
    p.weapons = {p.weapon};
    // The wins' own weapon is given and put in use once its fragments are full; the ones
    // after it ask for an ad.
    if (const auto wait = WeaponTemplate::Tem(setting.DefaultWaitLevelUpKey);
        wait && wins >= wait->TextConditions && wait->key != p.weapon) {
        p.weapon = wait->key;
        p.weapons.push_back(wait->key);
    }
    // At least 1, as it divides below. With an interval of 3 and 4 styles, 7 wins give 2 changes,
    // 1 win toward the next and style 2.
    const int interval = std::max(setting.i_SceneStyleChangeInterval, 1);
    const int styles = static_cast<int>(setting.lis_SceneStyle.size());
    p.styleChanges = wins / interval;
    p.styleWins = wins % interval;
    p.style = styles > 0 ? p.styleChanges % styles : 0;
    return p;
}

std::string WriteProgress(const BalanceProgress& p, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return dir + ": the folder cannot be made: " + ec.message();
    engine::PreferenceStore store((fs::path(dir) / engine::Preferences::kFileName).string());
    if (!store.persistent()) return dir + ": the progress store cannot be written";
    const GameSetting& setting = GameSetting::Instance();
    const int styles = static_cast<int>(setting.lis_SceneStyle.size());
    const auto wait = WeaponTemplate::Tem(setting.DefaultWaitLevelUpKey);
    // Every write is attempted even after one has failed, because &= does not short-circuit; a
    // single failure still makes the final answer an error.
    bool ok = store.BeginGroup();
    // A login counted already: the first start's grant (chapter 1, 60 gold) stays away.
    ok &= store.SetInt(PrefsKeys::kLoginTimes, 1);
    ok &= store.SetInt(PrefsKeys::kChapterIndex, p.chapter);
    ok &= store.SetInt(PrefsKeys::kLevelIndex, p.chapter);
    ok &= store.SetInt(PrefsKeys::Currency(CurrencyType::Gold), p.gold);
    for (const std::string& w : p.weapons)
        ok &= store.SetInt(PrefsKeys::Count(GoodsType::Weapon, w), 1);
    ok &= store.SetString(PrefsKeys::Use(GoodsType::Weapon), p.weapon);
    if (wait) {
        // The fragments stop at the number the weapon needs, so a late chapter does not store more
        // than a full set.
        ok &= store.SetInt(PrefsKeys::Count(GoodsType::WeaponDebris, wait->key),
                           std::min(p.chapter - 1, wait->TextConditions));
        ok &= store.SetString(PrefsKeys::Sign(GoodsType::Weapon, SignActionType::WaitLevelUp),
                              wait->key);
    }
    ok &= store.SetInt(PrefsKeys::Count(GoodsType::AttributeLevel, kWeaponLevel), p.weaponLevel);
    ok &= store.SetInt(PrefsKeys::Count(GoodsType::AttributeLevel, kCharacterLevel),
                       p.characterLevel);
    ok &= store.SetInt(PrefsKeys::Sign(GoodsType::SceneStyle, SignActionType::NowSceneStyle),
                       p.style);
    // The count of styles reached, not an index: 2 changes among 4 styles store 3, and from the
    // third change on it stays 4. An empty style list stores 1.
    ok &= store.SetInt(PrefsKeys::Sign(GoodsType::SceneStyle, SignActionType::LastSceneStyle),
                       std::min(1 + p.styleChanges, std::max(styles, 1)));
    ok &= store.SetInt(PrefsKeys::kSceneStyleChange, p.styleWins);
    ok &= store.CommitGroup();
    ok &= store.Save();
    return ok ? std::string() : dir + ": the progress store refused a write";
}

}  // namespace game
