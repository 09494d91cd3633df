/*
 * Turns touches on the panel into aiming and firing in the bonus round. Touch callbacks switch the
 * weapon animator's firing flag and steer the aiming pivot, while the hands spawned by LoadWeapon
 * call back into DoShoting with a bullet and into DoCameraJump for the recoil. The recoil value
 * f_aim_jump ties these together: DoCameraJump raises it, a timer started in Awake drains it, and
 * DoShoting reads it to spread the shot. Awake has to come before LoadWeapon, because the weapon's
 * sensitivity and sight are passed on to the touch panel that Awake finds or creates.
 */
#include "src/award/award_shooting_controller.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "src/archive/goods_manager.h"
#include "src/config/game_setting.h"
#include "src/shooting/shooting_controller.h"
#include "src/shooting/sk_tools.h"
#include "src/shooting/sound_3d.h"
#include "src/timers/timer_manager.h"
#include "src/ui/panel_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AwardShootingController)

void AwardShootingController::Awake() {
    sInstance.Reset(this);
    if (tran_ShotWeapon) Sound3D::SetAudioListener(tran_ShotWeapon->gameObject());
    if (ShotCamera) {
        if (!tran_NowCameraGold) {
            auto* gold = engine::GameObject::Create("GoldPoint");
            tran_NowCameraGold.Reset(gold->transform());
        }
        // As a child of the camera the point is placed once here and then follows the view.
        tran_NowCameraGold->SetParent(ShotCamera->transform(), false);
        PlaceGoldPoint(0.5f, 0.16f);
    }
    if (tran_ShotView) {
        // The pivot's starting pitch and yaw are kept because OnUpdateRotation builds absolute
        // angles; without them the first pointer update would swing the view away from how the
        // scene set it up.
        const engine::Vector3 e = tran_ShotView->localEulerAngles();
        f_CameraOffectX = e.x;
        f_CameraOffectY = e.y;
    }
    if (!sTouchPanel) {
        engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas_Touch");
        if (canvas && PanelManager::Instance())
            sTouchPanel.Reset(PanelManager::Instance()->Create<TouchPanel>(
                kTouchPanelPath, canvas->transform(), {}, PanelManager::OpenType::FadeIn, 0.3f));
    }
    if (sTouchPanel) {
        ListenToTouch(*sTouchPanel, this);
        sTouchPanel->b_CanDrag = true;
    } else {
        engine::Log::Error("AwardShootingController: no touch panel \"{}\"", kTouchPanelPath);
    }
    // The callback holds a bare this, so OnDestroy has to kill the timer under the same tag.
    TimerManager::Instance()
        ->DoTime(0.1f, 0.01f, ED_Void([this] { RestoreRecoil(); }))
        .SetId(TimerTag(this));
}

void AwardShootingController::OnDestroy() {
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(this));
    // Cleared only while it still points here, so that a controller which has since taken over the
    // slot keeps it.
    if (sInstance.Get() == this) sInstance.Reset(nullptr);
}

void AwardShootingController::PlaceGoldPoint(float horizontal, float vertical) {
    if (!ShotCamera || !tran_NowCameraGold) return;
    tran_NowCameraGold->SetPosition(
        SKTools::GetScreenCorners(ShotCamera.Get(), kGoldDistance, horizontal, vertical));
}

void AwardShootingController::Update() {
    // Copied across each frame, so b_CanTouch has to be changed on this controller; a value
    // written straight to the panel is overwritten at the next Update.
    if (sTouchPanel) sTouchPanel->b_CanTouch = b_CanTouch;
    if (!engine::Application::developerMode()) return;
    if (engine::Input::GetKeyDown("g")) PlaceGoldPoint(0.1f, 0.5f);
    if (engine::Input::GetKeyDown("a"))
        GoodsManager::AddGoods(GoodsType::WeaponDebris, "rpg", "null");
}

// Spawns the hands once; later calls return at the first line. The two lambdas are how the weapon
// reaches back here, one with each bullet and one for the recoil. If the weapon row is missing,
// the hands stay but temp_Weapon is null, which is why DoShoting and DoCameraJump both test it.
void AwardShootingController::LoadWeapon() {
    if (sWeaponController_Fps) return;
    WeaponController* wc = SpawnFirstPersonHands(
        tran_ShotWeapon.Get(), "AwardShootingController",
        [this](BulletController* b) { DoShoting(b); }, [this] { DoCameraJump(); });
    if (!wc) return;
    sWeaponController_Fps.Reset(wc);
    temp_Weapon = WeaponTemplate::Tem(kWeaponKey);
    if (!temp_Weapon) {
        engine::Log::Error("AwardShootingController: no weapon row \"{}\"", kWeaponKey);
        return;
    }
    wc->UpdateWeapon(temp_Weapon);
    if (sTouchPanel) {
        sTouchPanel->f_sensitivity = temp_Weapon->Sensitivity;
        sTouchPanel->ChangeSight(temp_Weapon->en_SightType);
        sTouchPanel->OpenSightFinish();
    }
    if (ShotCamera) ShotCamera->fieldOfView = static_cast<float>(temp_Weapon->Scope);
}

void AwardShootingController::StartGame() {
    if (sTouchPanel) sTouchPanel->gameObject()->SetActive(true);
}

// Hides the panel and nothing else; the animator's firing flag is cleared by DoTouchUp or
// ResetSights.
void AwardShootingController::EndGame() {
    if (sTouchPanel) sTouchPanel->gameObject()->SetActive(false);
}

void AwardShootingController::SetAnimatorBool(const char* name, bool on) {
    if (sWeaponController_Fps && sWeaponController_Fps->an_Weapon)
        sWeaponController_Fps->an_Weapon->SetBool(name, on);
}

// Stops the firing like DoTouchUp, but also turns the view back to no rotation (the identity
// quaternion, w first) over 0.3 s.
void AwardShootingController::ResetSights(bool touchUp) {
    if (tran_ShotView) {
        engine::tweens::LocalRotate(tran_ShotView.Get(), engine::Quaternion(1, 0, 0, 0), 0.3f);
    }
    SetAnimatorBool("b_shoting", false);
    if (sTouchPanel) sTouchPanel->ResetSights(touchUp);
}

void AwardShootingController::DoTouchUp(bool touchUp) {
    SetAnimatorBool("b_shoting", false);
    if (sTouchPanel) sTouchPanel->ResetSights(touchUp);
}

// A touch refused by b_CanTouch leaves ED_OnTouch waiting for the next one.
void AwardShootingController::OnTouchDown(engine::Vector2, engine::Vector2) {
    if (!b_CanTouch) return;
    if (ED_OnTouch != nullptr) {
        ED_Void once = ED_OnTouch;
        // Emptied before the call, so the callback runs once and may itself set a new ED_OnTouch
        // without having it wiped afterwards.
        ED_OnTouch = nullptr;
        once();
    }
    // Held down, the weapon fires whatever is in front of it.
    SetAnimatorBool("b_shoting", true);
}

// A release is ignored while b_CanTouch is false, so code that clears the flag during a held touch
// has to stop the weapon itself through DoTouchUp or ResetSights.
void AwardShootingController::OnTouchUp(engine::Vector2, engine::Vector2) {
    if (!b_CanTouch) return;
    SetAnimatorBool("b_aim", false);
    SetAnimatorBool("b_shoting", false);
}

void AwardShootingController::OnUpdatePointer(engine::Vector2 position, engine::Vector2) {
    if (b_CanTouch) OnUpdateRotation(position, engine::Vector2(0.0f));
}

// Vertical movement becomes pitch and horizontal movement yaw, each added to the configured offset
// and the pivot's starting angle. The view moves a share t of the way there on each call, so it
// eases toward the target.
void AwardShootingController::OnUpdateRotation(engine::Vector2 position, engine::Vector2) {
    if (!tran_ShotView) return;
    const GameSetting& s = GameSetting::Instance();
    const engine::Vector2 v = engine::Vector2(s.AwardCamareMaxAngle_X * position.x,
                                              s.AwardCamareMaxAngle_Y * position.y) *
                              s.CamareRotationSpeed;
    const engine::Quaternion target = engine::QuatFromEuler(
        {v.y + s.Camare_Y_Offect + f_CameraOffectX, v.x + s.Camare_X_Offect + f_CameraOffectY, 0});
    // Capped at 1 because a long frame would otherwise carry the view past the target. With a
    // factor of 10, a 0.02 s frame gives 0.2 and a 0.5 s frame gives 1.
    const float t = std::min(engine::Time::deltaTime() * s.CamareSmoothFactor, 1.0f);
    const engine::Quaternion from = tran_ShotView->localRotation();
    // A quaternion and its negative are the same rotation; flipping the target when the dot
    // product is negative takes the shorter way round. The straight blend shortens the quaternion,
    // hence the normalize.
    q_ViewlocalRotation =
        glm::normalize(glm::lerp(from, glm::dot(from, target) < 0 ? -target : target, t));
    tran_ShotView->SetLocalRotation(q_ViewlocalRotation);
}

// Called by the weapon for each bullet: kicks the view, then fills in damage, hit callback,
// position and direction before Fire, which comes last.
void AwardShootingController::DoShoting(BulletController* bullet) {
    if (tran_ShotView) {
        // The captured reference lets the completion check that the pivot still exists. The way
        // down goes to the fixed kViewRestY, not to the height the kick began at, so a kick begun
        // before the last one settled does not shift the resting height.
        engine::Ref<engine::Transform> view = tran_ShotView;
        engine::tweens::LocalMoveY(
            view.Get(), view->localPosition().y + GameSetting::Instance().f_VibrationAmplitudeAward,
            0.04f)
            .OnComplete([view] {
                if (view) engine::tweens::LocalMoveY(view.Get(), kViewRestY, 0.1f);
            });
    }
    if (!bullet || !temp_Weapon || !sWeaponController_Fps) return;
    const int weaponLevel = GoodsManager::GetCount(GoodsType::AttributeLevel, "WeaponLevel");
    // A grade of 0 to 9: 0.37 gives 3, and the min keeps a draw of exactly 1.0 from giving 10.
    const int grade = std::min(static_cast<int>(engine::Random::Value() * 10.0f), 9);
    bullet->i_Damage = ShootingController::ShotDamage(weaponLevel, temp_Weapon->DamageLevel, grade);
    bullet->i_DamageType = grade;
    bullet->i_PropertyDamage = 0;
    bullet->b_IsBoss = true;
    // Cleared first so that, with no touch panel, the bullet carries no earlier handler.
    bullet->ED_OnHitTarget = nullptr;
    if (sTouchPanel) {
        engine::Ref<TouchPanel> panel = sTouchPanel;
        bullet->ED_OnHitTarget = [panel] {
            if (panel) panel->DoHit();
        };
    }
    // Moved to the muzzle before the direction is worked out, because LookAt below starts from the
    // bullet's position.
    if (engine::Transform* muzzle = sWeaponController_Fps->tran_fire_effect.Get())
        bullet->transform()->SetPosition(muzzle->position());
    const engine::Vector3 f =
        ShotCamera ? ShotCamera->transform()->forward() : engine::Vector3(0, 0, 1);
    const float j1 = engine::Random::Range(-f_aim_jump, f_aim_jump);
    const float j2 = engine::Random::Range(-f_aim_jump, f_aim_jump);
    // Spread grows with recoil. At f_aim_jump 0 the shot follows the camera exactly; at 1 it
    // strays up to 0.015 in x and z, and y rises by half of AimJumpY. The offsets are added along
    // the world axes.
    FirePostion = {f.x + j1 * 0.015f, f.y + f_aim_jump * temp_Weapon->AimJumpY * 0.5f,
                   f.z + j2 * 0.015f};
    // A direction of almost no length gives LookAt nothing to face, so the plain camera direction
    // is used.
    if (glm::length(FirePostion) < 1e-6f) FirePostion = f;
    const engine::Vector3 at = bullet->transform()->position();
    bullet->transform()->LookAt(at + FirePostion * 10.0f);
    bullet->Fire(FirePostion);
}

void AwardShootingController::DoCameraJump() {
    if (!temp_Weapon) return;
    if (sTouchPanel) sTouchPanel->DoJump(temp_Weapon->CameraJump);
    // Each shot adds Recoil up to 1, against a drain of 0.015 per tick. With a Recoil of 0.2 and
    // shots 0.1 s apart, about ten ticks take back 0.15, so held fire climbs by roughly 0.05 a
    // shot.
    f_aim_jump = std::min(f_aim_jump + temp_Weapon->Recoil, 1.0f);
    if (sTouchPanel) sTouchPanel->DoShotJump(f_aim_jump);
    if (sWeaponController_Fps && sWeaponController_Fps->an_Weapon)
        sWeaponController_Fps->an_Weapon->SetFloat("f_aim_jump", f_aim_jump);
}

// The timer's tick, which runs whether or not the weapon is firing. Full recoil takes 67 ticks to
// drain, about 0.67 s, and stops at 0.
void AwardShootingController::RestoreRecoil() {
    f_aim_jump = std::max(f_aim_jump - kRecoilDecay, 0.0f);
    if (sTouchPanel) sTouchPanel->DoShotJump(f_aim_jump);
    if (sWeaponController_Fps && sWeaponController_Fps->an_Weapon)
        sWeaponController_Fps->an_Weapon->SetFloat("f_aim_jump", f_aim_jump);
}

void AwardShootingController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("ShotCamera", ShotCamera)("tran_ShotWeapon", tran_ShotWeapon)("tran_ShotView", tran_ShotView)(
        "tran_NowCameraGold", tran_NowCameraGold)("sTouchPanel", sTouchPanel)("b_CanTouch",
                                                                              b_CanTouch);
}

}  // namespace game
