#pragma once
// What the goods manager keeps: the kind of an owned or counted thing, and the per-kind
// markers. Member names are part of the stored keys, so they never change.
#include <string_view>

namespace game {

enum class GoodsType : int {
    Weapon = 0,           // weapon keys: owned weapons; selection = weapon in use
    WeaponDebris = 1,     // weapon keys: progress toward a weapon; "rpg": kills toward a rocket
    AttributeLevel = 2,   // "WeaponLevel", "CharacterLevel", "OfflineEarnings"
    UnlockCondition = 3,  // task counters by UnlockCondition member name
    SceneStyle = 4,       // markers only
    RewardWeapons = 5,    // "rpg": rocket charges
    TaskLevel = 6,        // tasks claimed per chain
    TaskOver = 7,         // claimed task keys
    SignIn = 8,           // not used
    Skin = 9,             // owned skins; selection = skin worn
    SkinAds = 10,         // ads watched toward a skin
    SkinDropOut = 11,     // skins that have dropped and can be unlocked
};

enum class SignActionType : int {
    WaitLevelUp = 0,     // Weapon: the weapon being earned by wins
    NowSceneStyle = 1,   // SceneStyle: index of the current scene style
    LastSceneStyle = 2,  // SceneStyle: count of style changes
    LastSignInTime = 3,  // not used
    AginSignInTime = 4,  // not used
    WeaponTry = 5,       // Weapon: weapon lent for the next level, empty when none
};

// Member names; a value that is no member gives "".
std::string_view EnumName(GoodsType type);
std::string_view EnumName(SignActionType action);

}  // namespace game
