#pragma once
#include <string>

#include "src/config/config_record.h"

namespace game {

// A weapon; row order is the shop's order and ascends by Level.
struct WeaponTemplate : ConfigRecord<WeaponTemplate> {
    static constexpr std::string_view kTableName = "WeaponTemplate";
    bool ShopShow = false;
    std::string WeaponName;  // text key
    int32_t Level = 0;       // place in the earn-by-winning progression
    SightType en_SightType = SightType::None;
    ShotType en_ShotType = ShotType::None;
    float tx_FireRate = 0;  // shop bar value, 0 to 1
    float tx_Damage = 0;    // shop bar value, 0 to 1
    float Sensitivity = 0;  // aim sensitivity, around 1
    int32_t Scope = 0;      // field of view of the shooting camera in degrees
    float CameraJump = 0;   // upward push of the pointer per shot
    float Recoil = 0;       // recoil added per shot, up to 1
    float AimJumpY = 0;     // vertical aim kick per shot
    int32_t DamageLevel = 0;
    std::string Prefab;
    std::string PlayerBullet;
    std::string EnemyBullet;
    std::string ShotEffect;     // empty: no muzzle effect
    std::string HandLocalData;  // twelve numbers: left pos, left rot, right pos, right rot
    UnlockConditions Conditions = UnlockConditions::None;
    float LeftWeight = 0;
    float RightWeight = 0;
    int32_t NumConditions = 0;   // Ads: ads to watch; Level: chapter shown on the label
    int32_t TextConditions = 0;  // Level: wins that fill the fragment bar
    std::string ShotSound;       // SoundTemplate key

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("ShopShow", r.ShopShow);
        v("WeaponName", r.WeaponName);
        v("Level", r.Level);
        v("en_SightType", r.en_SightType);
        v("en_ShotType", r.en_ShotType);
        v("tx_FireRate", r.tx_FireRate);
        v("tx_Damage", r.tx_Damage);
        v("Sensitivity", r.Sensitivity);
        v("Scope", r.Scope);
        v("CameraJump", r.CameraJump);
        v("Recoil", r.Recoil);
        v("AimJumpY", r.AimJumpY);
        v("DamageLevel", r.DamageLevel);
        v("Prefab", r.Prefab);
        v("PlayerBullet", r.PlayerBullet);
        v("EnemyBullet", r.EnemyBullet);
        v("ShotEffect", r.ShotEffect);
        v("HandLocalData", r.HandLocalData);
        v("Conditions", r.Conditions);
        v("LeftWeight", r.LeftWeight);
        v("RightWeight", r.RightWeight);
        v("NumConditions", r.NumConditions);
        v("TextConditions", r.TextConditions);
        v("ShotSound", r.ShotSound);
    }
};

}  // namespace game
