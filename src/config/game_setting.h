#pragma once
// The tuning record: aim, gold, guide and timing values and the list of scene styles.
// Loaded from the resource "GameSetting" (assets/GameSetting.json); a field the file
// leaves out keeps the class default below.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

class GameSetting {
  public:
    struct SceneStyle {
        std::string SceneStyleName;  // scene loaded for this style
    };

    float AwardCamareMaxAngle_X = 65;  // degrees, award mode
    float AwardCamareMaxAngle_Y = 25;
    float CamareMaxAngle_X = 7;  // degrees, in a level
    float CamareMaxAngle_Y = 7;
    float Camare_X_Offect = -5;  // degrees added to the aim's yaw
    float Camare_Y_Offect = 0;
    float CamareRotationSpeed = 1;  // aim rotation per unit of finger movement
    float CamareSmoothFactor = 3;
    std::string DefaultWeaponKey = "m1911";
    std::string DefaultWaitLevelUpKey = "m4a1";
    int i_Guide_Weapon = 3;
    int i_Guide_Grenade_Kill = 10;
    int i_Guide_Grenade_Kill_Max = 50;
    float f_PlayerMoveSpeed = 4;  // path units per second
    float f_shot_heard = 1.1f;    // head-hit damage multiplier
    float f_start_adsorb_angle = 5;
    float f_update_adsorb_angle = 5;
    float f_ResetSightsTime = 2.5f;
    glm::vec2 v2_OfflineEarningsTime{300, 21600};
    int i_KillBossPopupGold = 16;
    int i_KillCharacterPopupGold = 5;
    float f_FixedDeltaTime = 0.02f;
    float f_BulletFollowTimeScale = 0.03f;
    float f_VibrationAmplitude = 0.5f;
    float f_VibrationAmplitudeAward = 0.01f;
    int i_SceneStyleChangeInterval = 10;
    std::vector<SceneStyle> lis_SceneStyle;

    // Loaded on first use and again after Unload(); class defaults when the file is missing.
    static GameSetting& Instance();
    static void Unload();
    static bool IsLoaded();

    // Reads a JSON object; a malformed text, a field of the wrong type or an unknown field is
    // logged with `fileName` and the field, and the default stays.
    static GameSetting FromJson(std::string_view text, std::string_view fileName);
    std::string ToJson() const;

  private:
    static std::unique_ptr<GameSetting>& Slot();
};

}  // namespace game
