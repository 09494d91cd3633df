/*
 * Turns goods types and marker actions into their names by using the enum value as an array index,
 * so each name must stand at the position of its enum value.
 */
#include "src/archive/goods_type.h"

#include <array>

namespace game {

std::string_view EnumName(GoodsType type) {
    static constexpr std::array<std::string_view, 12> kNames = {
        "Weapon",     "WeaponDebris",  "AttributeLevel", "UnlockCondition",
        "SceneStyle", "RewardWeapons", "TaskLevel",      "TaskOver",
        "SignIn",     "Skin",          "SkinAds",        "SkinDropOut"};
    // The unsigned cast turns a negative value into a huge index, so the single upper bound check
    // covers both ends.
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::string_view EnumName(SignActionType action) {
    static constexpr std::array<std::string_view, 6> kNames = {"WaitLevelUp",    "NowSceneStyle",
                                                               "LastSceneStyle", "LastSignInTime",
                                                               "AginSignInTime", "WeaponTry"};
    const auto i = static_cast<size_t>(action);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

}  // namespace game
