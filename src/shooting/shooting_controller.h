#pragma once
// The player's first-person aiming and firing in a level: turns the touch panel's pointer
// into the aim, lets the weapon fire while something hittable is under the crosshair,
// gives each bullet its damage, element and direction, and keeps the recoil.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/vcam/virtual_camera.h"
#include "src/config/weapon_template.h"
#include "src/shooting/touch_panel.h"
#include "src/shooting/weapon_controller.h"

namespace game {

class CharacterController;
class CharacterEnemy;
class NodeData;

class ShootingController : public engine::Behaviour {
    RAILSHOT_COMPONENT(ShootingController, engine::Behaviour)
  public:
    enum class CameraState { CombatIdle = 0, CombatShot = 1, Follow = 2, Win = 3 };
    // Layers 12, 13, 15, 18, 19 and 21: what the crosshair may rest on to fire.
    static constexpr uint32_t kFireLayers = 0x2cb000;
    static constexpr float kFireReach = 500.0f;
    static constexpr float kCrosshairRadius = 0.1f;  // what a common gun's fire test sweeps
    static constexpr float kRecoilDecay = 0.015f;    // per 0.01 s
    static constexpr int kMaxDamage = 1000000000;
    static constexpr int kFirstPersonLayer = 16;
    static constexpr float kViewRestY = 1.3f;  // local height of the aiming pivot
    static constexpr int kPlayerRagdollLayer = 11;
    static constexpr float kResetSightsTime = 0.3f;  // seconds the view takes to turn back
    static constexpr float kGoldDistance = 20.0f;    // units in front of the camera

    engine::Ref<engine::Camera> MainCamera;
    engine::Ref<engine::Camera> ShotCamera;
    engine::Ref<engine::GameObject> go_FollowCamera;
    engine::Ref<engine::GameObject> go_CombatCamera;
    engine::Ref<engine::GameObject> go_ShotCamera;
    engine::Ref<engine::GameObject> go_WinCamera;
    // The aiming state's virtual camera: its lens takes the weapon's zoom.
    engine::Ref<engine::VirtualCamera> cinemachine_ShotCamera;
    engine::Ref<engine::Transform> tran_ShotWeapon;
    engine::Ref<engine::Transform> tran_ShotView;
    engine::Ref<engine::Transform> tran_CombatView;
    // Sibling of the aiming pivot, turned at assist targets to read their angles.
    engine::Ref<engine::Transform> tran_Adsorb;
    // Where flying gold lands, under the camera that renders.
    engine::Ref<engine::Transform> tran_NowCameraGold;
    bool b_CanShoting = false;
    bool b_CanTouch = true;
    float f_CameraOffectX = 0.0f;  // degrees
    float f_CameraOffectY = 0.0f;
    CameraState en_CameraState = CameraState::CombatIdle;
    WeaponTemplate::Ptr temp_Weapon;
    engine::Ref<WeaponController> sWeaponController_Fps;
    engine::Ref<TouchPanel> sTouchPanel;
    uint32_t lm_Layer = kFireLayers;
    float f_aim_jump = 0.0f;  // recoil, 0..1
    float f_seckill = 0.0f;   // percent chance of the skin's element on the next shot
    engine::Vector3 FirePostion{0.0f};
    // The gold point's place under the main and the aiming camera, near the top right.
    engine::Vector3 v3_MainCameraGold{0.0f};
    engine::Vector3 v3_ShotCameraGold{0.0f};
    ED_Void ED_OnTouch;
    ED_Void_B ED_OnTouchDowmDoF;
    // The worn skin (set by the player's side): its property and the chance it adds per
    // shot without a trigger.
    PropertyType en_SkinProperty = PropertyType::None;
    float i_SkinRange = 0.0f;
    // Aim assist: the current target and the node's live enemies in the level's order.
    engine::Ref<CharacterEnemy> enemy;
    ED_0Param_Return<std::vector<CharacterEnemy*>> ED_NodeEnemies;
    // The player's body, told when aiming starts and ends.
    engine::Ref<CharacterController> sPlayer;

    // c = (weapon level + 1)^0.67; c x DamageLevel, plus 3 % of that per grade d (0-9).
    static int ShotDamage(int weaponLevel, int damageLevel, int grade);

    void LoadWeapon(WeaponTemplate::Ptr temp);
    // The touch surface on (with the next touch choosing the nearest target) or off.
    void StartGame();
    void EndGame();
    // With a node, its combat pivot and combat camera replace the current ones.
    void ChangeCameraState(CameraState state, NodeData* nodeData = nullptr);
    void ResetSights(bool touchUp);
    void DoTouchUp(bool touchUp);

    void OnTouchDown(engine::Vector2 position, engine::Vector2 uiPos);
    void OnUpdatePointer(engine::Vector2 position, engine::Vector2 uiPos);
    void OnUpdateRotation(engine::Vector2 position, engine::Vector2 uiPos);
    void OnTouchUp(engine::Vector2 position, engine::Vector2 uiPos);

    // Chooses the enemy nearest the aim by angle and lets the view drift to it; with
    // `coerce` only within the start threshold.
    void FiltrateAttackTarget(bool coerce);
    void OnDieDoFiltrateAttackTarget();
    // Degrees between the aim and the direction to the enemy's hit point.
    float AngleTo(const CharacterEnemy* e) const;

    void DoShoting(BulletController* bullet);
    void DoCameraJump();
    void RestoreRecoil();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetShoting(bool on);
    void SetAim(bool on);
    void Show(engine::GameObject* go, bool on);
    void UseShotCamera(bool on);
    void PlaceGold(engine::Camera* camera, const engine::Vector3& local);
    void KillStateTimer();
    bool FingerDown() const;
};

}  // namespace game
