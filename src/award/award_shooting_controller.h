#pragma once
// Aiming and firing in the bonus round: the finger held down fires the award weapon
// without pause, the aim reaches further than in a level, and there is no aim assist and
// no camera switching. The first accepted touch starts the round (ED_OnTouch).
#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "src/config/weapon_template.h"
#include "src/shooting/touch_panel.h"
#include "src/shooting/weapon_controller.h"

namespace game {

class AwardShootingController : public engine::Behaviour {
    RAILSHOT_COMPONENT(AwardShootingController, engine::Behaviour)
  public:
    static AwardShootingController* Instance() { return sInstance.Get(); }
    static constexpr const char* kWeaponKey = "browning";
    static constexpr const char* kTouchPanelPath = "UI/Prefabs/TouchPanel";
    static constexpr float kViewRestY = 1.3f;      // local height of the aiming pivot
    static constexpr float kRecoilDecay = 0.015f;  // per 0.01 s
    static constexpr float kGoldDistance = 20.0f;  // where score particles land, ahead

    engine::Ref<engine::Camera> ShotCamera;
    engine::Ref<engine::Transform> tran_ShotWeapon;
    engine::Ref<engine::Transform> tran_ShotView;
    engine::Ref<engine::Transform> tran_NowCameraGold;
    bool b_CanTouch = true;
    float f_CameraOffectX = 0.0f;  // degrees: the pivot's pitch and yaw at creation
    float f_CameraOffectY = 0.0f;
    WeaponTemplate::Ptr temp_Weapon;
    engine::Ref<WeaponController> sWeaponController_Fps;
    engine::Ref<TouchPanel> sTouchPanel;
    float f_aim_jump = 0.0f;  // recoil, 0..1
    ED_Void ED_OnTouch;       // once, at the next accepted touch-down
    engine::Quaternion q_ViewlocalRotation{1, 0, 0, 0};
    engine::Vector3 FirePostion{0.0f};

    void LoadWeapon();
    void StartGame();
    void EndGame();
    void ResetSights(bool touchUp);
    void DoTouchUp(bool touchUp);

    void OnTouchDown(engine::Vector2 position, engine::Vector2 uiPos);
    void OnTouchUp(engine::Vector2 position, engine::Vector2 uiPos);
    void OnUpdatePointer(engine::Vector2 position, engine::Vector2 uiPos);
    void OnUpdateRotation(engine::Vector2 position, engine::Vector2 uiPos);

    void DoShoting(BulletController* bullet);
    void DoCameraJump();
    void RestoreRecoil();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetAnimatorBool(const char* name, bool on);
    void PlaceGoldPoint(float horizontal, float vertical);
    static inline engine::Ref<AwardShootingController> sInstance;
};

}  // namespace game
