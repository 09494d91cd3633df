/*
 * Turns touches into view rotation, decides when the weapon may fire, and prepares each bullet
 * handed over by the weapon. LoadWeapon must come first, because it creates the hands and passes
 * them the callbacks for shots and recoil. ChangeCameraState moves between running, idle combat,
 * aiming and winning, and sets the flags that the touch and firing code obey. FiltrateAttackTarget
 * picks an enemy and gives the panel a pointer position that OnUpdateRotation would turn into a
 * view toward it. The recoil value f_aim_jump grows in DoCameraJump, shrinks in RestoreRecoil and
 * widens the spread in DoShoting.
 */
#include "src/shooting/shooting_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/tween/transform_tweens.h"
#include "src/archive/goods_manager.h"
#include "src/config/game_setting.h"
#include "src/level/character_controller.h"
#include "src/level/character_enemy.h"
#include "src/level/node_data.h"
#include "src/shooting/bullet_pan.h"
#include "src/shooting/sk_tools.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ShootingController)

namespace {

constexpr const char* kStateTimer = "CameraState";
constexpr const char* kResetTweens = "ShootingController.ResetSights";

int RandomInt(int lo, int hi) {  // hi excluded
    // A random value of exactly 1 would give hi, so the result is held at hi - 1: (0, 10) yields 0
    // to 9.
    const int v = lo + static_cast<int>(engine::Random::Value() * static_cast<float>(hi - lo));
    return std::min(v, hi - 1);
}

// Gives null until LoadWeapon has created the hands, so the callers that set animator values do
// nothing before then.
engine::Animator* WeaponAnimator(const engine::Ref<WeaponController>& wc) {
    return wc ? wc->an_Weapon.Get() : nullptr;
}

}  // namespace

// Damage grows with (weaponLevel + 1) to the power 0.67, and each grade adds 3 percent. Weapon
// level 7, damage level 20 and grade 5 give about 4.03 * 20 * 1.15 = 92.6, cut to 92.
int ShootingController::ShotDamage(int weaponLevel, int damageLevel, int grade) {
    const double c = std::pow(static_cast<double>(std::max(weaponLevel, 0)) + 1.0, 0.67);
    const double d = c * damageLevel + c * damageLevel * 0.03 * grade;
    // Written as a negated test so that NaN also ends as 0, along with zero and negative results.
    if (!(d > 0)) return 0;
    // The limit is tested before the cast, because converting a double outside the range of int is
    // undefined.
    return d >= kMaxDamage ? kMaxDamage : static_cast<int>(d);
}

void ShootingController::Awake() {
    if (ShotCamera) {
        // The camera's own tilt is kept as an offset: OnUpdateRotation adds it to the pointer
        // angles, and FiltrateAttackTarget subtracts it again.
        const engine::Vector3 e = ShotCamera->transform()->localEulerAngles();
        f_CameraOffectX = e.x;
        f_CameraOffectY = e.y;
    }
    if (sTouchPanel) {
        ListenToTouch(*sTouchPanel, this);
    }
    TimerManager::Instance()
        ->DoTime(0.1f, 0.01f, ED_Void([this] { RestoreRecoil(); }))
        .SetId(TimerTag(this));
}

// The recoil timer's lambda holds a bare this, so it has to be killed before the object goes.
void ShootingController::OnDestroy() {
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(this));
}

void ShootingController::Update() {
    if (sTouchPanel) sTouchPanel->b_CanTouch = b_CanTouch;
}

void ShootingController::LoadWeapon(WeaponTemplate::Ptr temp) {
    if (!temp) return;
    // The hands are spawned once and stay; a later weapon goes into the same hands through
    // UpdateWeapon.
    if (!sWeaponController_Fps) {
        WeaponController* wc = SpawnFirstPersonHands(
            tran_ShotWeapon.Get(), "ShootingController",
            [this](BulletController* b) { DoShoting(b); }, [this] { DoCameraJump(); });
        if (!wc) return;
        sWeaponController_Fps.Reset(wc);
    }
    // Loading the weapon already held ends here and leaves its sight, field of view and gold
    // points as they are.
    if (temp_Weapon && temp_Weapon->key == temp->key) return;
    sWeaponController_Fps->UpdateWeapon(temp);
    temp_Weapon = temp;
    if (sTouchPanel) {
        sTouchPanel->f_sensitivity = temp->Sensitivity;
        sTouchPanel->ChangeSight(temp->en_SightType);
    }
    // Set before the gold points below are measured, since where a screen corner lies in the world
    // depends on the field of view.
    const float fov = static_cast<float>(temp->Scope);
    if (cinemachine_ShotCamera) cinemachine_ShotCamera->fieldOfView = fov;
    if (ShotCamera) ShotCamera->fieldOfView = fov;
    // Top right of each view, a little in from the corner, where gold can land unhidden.
    if (MainCamera)
        v3_MainCameraGold = MainCamera->transform()->InverseTransformPoint(
            SKTools::GetScreenCorners(MainCamera.Get(), kGoldDistance, 1, 0.15f, 0, 0, 0.85f)[1]);
    if (ShotCamera)
        v3_ShotCameraGold = ShotCamera->transform()->InverseTransformPoint(
            SKTools::GetScreenCorners(ShotCamera.Get(), kGoldDistance, 1, 0.1f, 0, 0, 0.93f)[1]);
    PlaceGold(MainCamera.Get(), v3_MainCameraGold);
}

// The point becomes a child of the camera, so it keeps its place on the screen while the camera
// moves and turns.
void ShootingController::PlaceGold(engine::Camera* camera, const engine::Vector3& local) {
    if (!tran_NowCameraGold || !camera) return;
    tran_NowCameraGold->SetParent(camera->transform(), false);
    tran_NowCameraGold->SetLocalPosition(local);
}

void ShootingController::StartGame() {
    // Arms a one-shot hook: the first accepted touch after this makes a forced target search,
    // before the view changes to aiming.
    ED_OnTouchDowmDoF = [this](bool coerce) { FiltrateAttackTarget(coerce); };
    if (sTouchPanel) sTouchPanel->gameObject()->SetActive(true);
}

void ShootingController::EndGame() {
    if (sTouchPanel) sTouchPanel->gameObject()->SetActive(false);
}

// Sets only an animator flag; bullets arrive separately through the DoShoting callback given to
// the hands in LoadWeapon.
void ShootingController::SetShoting(bool on) {
    if (auto* an = WeaponAnimator(sWeaponController_Fps)) an->SetBool("b_shoting", on);
}

void ShootingController::SetAim(bool on) {
    if (auto* an = WeaponAnimator(sWeaponController_Fps)) an->SetBool("b_aim", on);
}

void ShootingController::Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Turns one camera off as the other goes on, so that two full views are not drawn together.
void ShootingController::UseShotCamera(bool on) {
    if (MainCamera) MainCamera->SetEnabled(!on);
    if (ShotCamera) ShotCamera->SetEnabled(on);
}

void ShootingController::KillStateTimer() {
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(kStateTimer));
}

bool ShootingController::FingerDown() const {
    return sTouchPanel && sTouchPanel->b_MoustDown;
}

// Each branch handles a group of from and to states and sets cameras, flags, sight and animator
// for it. A pair without a branch, such as CombatShot to CombatShot, changes none of these and
// just stores the state.
void ShootingController::ChangeCameraState(CameraState state, NodeData* nodeData) {
    using S = CameraState;
    const S from = en_CameraState;
    // Done ahead of the branches, so a new stop's view is taken over in any state; without node
    // data the previous view stays.
    if (nodeData) tran_CombatView = nodeData->tran_CombatView;
    auto stop = [this] { b_CanShoting = b_CanTouch = false; };
    // Out of combat to the follow or win camera.
    auto leaveCombat = [this, state] {
        Show(go_FollowCamera.Get(), state == S::Follow);
        Show(go_ShotCamera.Get(), false);
        Show(go_WinCamera.Get(), state == S::Win);
        if (go_CombatCamera) {
            go_CombatCamera->SetActive(false);
            PlaceGold(MainCamera.Get(), v3_MainCameraGold);
        }
        if (sTouchPanel) sTouchPanel->HideSightFinish();
        KillStateTimer();
    };
    auto leaveAim = [this] {
        UseShotCamera(false);
        PlaceGold(MainCamera.Get(), v3_MainCameraGold);
        SetAim(false);
    };
    if (state == S::CombatIdle && from != S::CombatShot) {
        if (nodeData && nodeData->tran_CombatCamera) {
            // The one it replaces goes off, or it would stay live beside the new one.
            engine::GameObject* next = nodeData->tran_CombatCamera->gameObject();
            if (go_CombatCamera && go_CombatCamera.Get() != next) go_CombatCamera->SetActive(false);
            go_CombatCamera.Reset(next);
        }
        // A finger may now start aiming, but firing stays off until the timer of the CombatShot
        // branch has run.
        b_CanShoting = false;
        b_CanTouch = true;
        Show(go_FollowCamera.Get(), false);
        Show(go_CombatCamera.Get(), true);
        Show(go_ShotCamera.Get(), false);
        Show(go_WinCamera.Get(), false);
    } else if (from == S::CombatIdle && state == S::CombatShot) {
        if (sPlayer) sPlayer->SetShot(true);
        Show(go_FollowCamera.Get(), false);
        Show(go_ShotCamera.Get(), true);
        Show(go_CombatCamera.Get(), false);
        if (sTouchPanel) sTouchPanel->OpenSightFinish();
        SetAim(true);
        // Firing waits until the aiming camera has taken over.
        TimerManager::Instance()
            ->DoTime(GameSetting::Instance().f_BulletFollowTimeScale, ED_Void([this] {
                         b_CanShoting = true;
                         UseShotCamera(true);
                         PlaceGold(ShotCamera.Get(), v3_ShotCameraGold);
                     }))
            .SetId(TimerTag(kStateTimer));
    } else if ((from == S::CombatIdle || from == S::Follow) &&
               (state == S::Follow || state == S::Win)) {
        // From the run too: a stop cleared before the cart arrives can end the level.
        stop();
        leaveCombat();
    } else if (from == S::CombatShot && state == S::CombatIdle) {
        // The finger can lift before the aiming delay is over. If the timer lived on, it would
        // allow firing and switch to the aiming camera while the state is already idle.
        KillStateTimer();
        b_CanShoting = false;
        leaveAim();
        Show(go_FollowCamera.Get(), false);
        Show(go_ShotCamera.Get(), false);
        Show(go_WinCamera.Get(), false);
        if (sPlayer) sPlayer->SetShot(false);
        Show(go_CombatCamera.Get(), true);
        if (sTouchPanel) sTouchPanel->CloseSightFinish();
    } else if (from == S::CombatShot && (state == S::Follow || state == S::Win)) {
        // This clears b_CanTouch while the finger may still be down, so the later OnTouchUp
        // returns at once. The aiming pose and the firing flag must therefore be undone here.
        stop();
        leaveAim();
        if (sPlayer) sPlayer->SetShot(false);
        SetShoting(false);
        leaveCombat();
    }
    en_CameraState = state;
}

// Turns the aiming and combat views back to no rotation over kResetSightsTime. Both tweens share
// one id, so OnTouchDown can stop them together.
void ShootingController::ResetSights(bool touchUp) {
    const engine::Quaternion rest(1, 0, 0, 0);
    // Ends an earlier reset first, or two tweens would pull at the same transform.
    engine::tweens::Kill(kResetTweens);
    for (engine::Transform* t : {tran_ShotView.Get(), tran_CombatView.Get()})
        if (t) engine::tweens::LocalRotate(t, rest, kResetSightsTime).SetId(kResetTweens);
    SetShoting(false);
    if (sTouchPanel) sTouchPanel->ResetSights(touchUp);
}

// Unlike ResetSights, this leaves the views turned as they are and resets only the panel.
void ShootingController::DoTouchUp(bool touchUp) {
    SetShoting(false);
    if (sTouchPanel) sTouchPanel->ResetSights(touchUp);
}

void ShootingController::OnTouchDown(engine::Vector2, engine::Vector2) {
    if (!b_CanTouch) return;
    // The finger takes the view back from a reset still turning it.
    engine::tweens::Kill(kResetTweens);
    if (ED_OnTouch != nullptr) {
        // Cleared before the call, so a handler may arm the hook again for the next touch without
        // losing it.
        ED_Void once = ED_OnTouch;
        ED_OnTouch = nullptr;
        once();
    }
    if (ED_OnTouchDowmDoF != nullptr) {
        ED_Void_B once = ED_OnTouchDowmDoF;
        ED_OnTouchDowmDoF = nullptr;
        once(true);
    }
    ChangeCameraState(CameraState::CombatShot);
}

void ShootingController::OnTouchUp(engine::Vector2, engine::Vector2) {
    if (!b_CanTouch) return;
    if (sTouchPanel) sTouchPanel->SetSightOnTarget(false);
    ChangeCameraState(CameraState::CombatIdle);
    SetAim(false);
    SetShoting(false);
    // Runs with the new state already set: it keeps the current enemy if that one is still near
    // the line of sight, otherwise it takes the one at the smallest angle.
    FiltrateAttackTarget(false);
}

float ShootingController::AngleTo(const CharacterEnemy* e) const {
    // 999 is larger than any real angle and equals the starting best in FiltrateAttackTarget, so
    // an enemy that cannot be measured is never picked.
    if (!e || !tran_ShotView) return 999.0f;
    const engine::Transform* hitPoint =
        e->tran_HitTarget ? e->tran_HitTarget.Get() : e->transform();
    const engine::Vector3 p = tran_ShotView->position();
    return std::abs(SKTools::GetAngle(p + tran_ShotView->forward(), p, hitPoint->position()));
}

// With coerce the search starts afresh and accepts only enemies inside the start angle. Without
// it, a living enemy inside the update angle is kept, and otherwise the smallest angle wins,
// however large. With a limit of 10 degrees and new enemies at 12 and 25, a forced search finds
// none, an unforced one takes the one at 12.
void ShootingController::FiltrateAttackTarget(bool coerce) {
    const GameSetting& s = GameSetting::Instance();
    const float threshold = coerce ? s.f_start_adsorb_angle : s.f_update_adsorb_angle;
    if (enemy && !enemy->b_IsDie && !coerce && AngleTo(enemy.Get()) <= threshold) return;
    enemy.Reset(nullptr);
    float best = 999.0f;
    if (ED_NodeEnemies != nullptr)
        for (CharacterEnemy* e : ED_NodeEnemies()) {
            if (!engine::Alive(e) || e->b_IsDie) continue;
            const float a = AngleTo(e);
            if (a < best && (!coerce || a < threshold)) {
                enemy.Reset(e);
                best = a;
            }
        }
    if (!enemy) return;
    // Pooled enemies come back with their listeners: one death hook per enemy at most.
    enemy->ED_OnDie.Remove(this, &ShootingController::OnDieDoFiltrateAttackTarget);
    enemy->ED_OnDie.Add(this, &ShootingController::OnDieDoFiltrateAttackTarget);
    if (!tran_Adsorb || !sTouchPanel) return;
    const engine::Transform* hitPoint =
        enemy->tran_HitTarget ? enemy->tran_HitTarget.Get() : enemy->transform();
    // The random offset varies the aimed spot from one search to the next, by up to 0.2 sideways
    // and from 0.5 below to 0.7 above the hit point. The helper transform is turned there just to
    // read its angles.
    tran_Adsorb->LookAt(hitPoint->position() + engine::Vector3(engine::Random::Range(-0.2f, 0.2f),
                                                               engine::Random::Range(-0.5f, 0.7f),
                                                               engine::Random::Range(-0.2f, 0.2f)));
    engine::Vector3 e = tran_Adsorb->localEulerAngles();
    // Brings the angles into a signed range: 350 becomes -10, so a target slightly to one side
    // gives a small pointer value instead of nearly a full turn.
    if (e.x > 180) e.x -= 360;
    if (e.y > 180) e.y -= 360;
    // The inverse of the formula in OnUpdateRotation, so the two must change together. With zero
    // offsets, speed 1 and a maximum of 30, a yaw of 15 gives 0.5, which OnUpdateRotation turns
    // back into 15. Yaw belongs to the pointer's x, pitch to its y.
    const float ax =
        (e.y - f_CameraOffectY - s.Camare_X_Offect) / s.CamareRotationSpeed / s.CamareMaxAngle_X;
    const float ay =
        (e.x - f_CameraOffectX - s.Camare_Y_Offect) / s.CamareRotationSpeed / s.CamareMaxAngle_Y;
    sTouchPanel->SetAdsorbTagert({ax, ay}, coerce);
}

// While a finger is down the player keeps control of the view; OnTouchUp makes the search when it
// lifts.
void ShootingController::OnDieDoFiltrateAttackTarget() {
    if (!FingerDown()) FiltrateAttackTarget(false);
}

void ShootingController::OnUpdatePointer(engine::Vector2 position, engine::Vector2) {
    if (b_CanTouch) OnUpdateRotation(position, engine::Vector2(0.0f));
}

void ShootingController::OnUpdateRotation(engine::Vector2 position, engine::Vector2) {
    const GameSetting& s = GameSetting::Instance();
    const engine::Vector2 v =
        engine::Vector2(s.CamareMaxAngle_X * position.x, s.CamareMaxAngle_Y * position.y) *
        s.CamareRotationSpeed;
    const engine::Quaternion target = engine::QuatFromEuler(
        {v.y + s.Camare_Y_Offect + f_CameraOffectX, v.x + s.Camare_X_Offect + f_CameraOffectY, 0});
    if (tran_ShotView) {
        // Capped at 1 so that a long frame lands on the target instead of passing it: a factor of
        // 10 gives 0.16 after 0.016 s, but 0.2 s would give 2.
        const float t = std::min(engine::Time::deltaTime() * s.CamareSmoothFactor, 1.0f);
        // A quaternion and its negative are the same rotation, so the target's sign is flipped
        // when the dot product is negative and the blend takes the short way. Blending shortens
        // the quaternion, hence the normalizing.
        engine::Quaternion q = glm::normalize(
            glm::lerp(tran_ShotView->localRotation(),
                      glm::dot(tran_ShotView->localRotation(), target) < 0 ? -target : target, t));
        tran_ShotView->SetLocalRotation(q);
        if (tran_CombatView) tran_CombatView->SetLocalRotation(q);
    }
    if (!temp_Weapon) return;
    float radius = 0.0f;
    switch (temp_Weapon->en_ShotType) {
        case ShotType::Common:
            radius = kCrosshairRadius;
            break;
        case ShotType::Grapeshot:
            // Grapeshot searches with its own fixed radius instead of the crosshair's.
            radius = 0.6f;
            break;
        case ShotType::Parabola:
        case ShotType::Throw:
            // Thrown weapons need no target, but only a finger on the screen fires them:
            // the drift after a release turns the view too.
            SetShoting(FingerDown());
            return;
        default:
            return;
    }
    // Stays false without an aiming camera, so Common and Grapeshot weapons then hold their fire.
    bool onTarget = false;
    if (ShotCamera) {
        engine::RaycastHit hit;
        const engine::Transform* cam = ShotCamera->transform();
        onTarget =
            engine::Physics::SphereCast(cam->position(), radius, cam->forward(), hit, kFireReach,
                                        lm_Layer, engine::QueryTriggerInteraction::Ignore);
    }
    // Both are needed: during the aiming delay a target may already be under the sight while
    // b_CanShoting is still false.
    SetShoting(onTarget && b_CanShoting);
    // The sight turns red while a shot would land: the player sees why it fires or not.
    if (sTouchPanel) sTouchPanel->SetSightOnTarget(onTarget && b_CanShoting);
}

// Fills in damage, effect, hit listener, position and direction before calling Fire, so the bullet
// has its values when it starts.
void ShootingController::DoShoting(BulletController* bullet) {
    if (tran_ShotView) {
        // The view kicks up with each shot and settles back.
        engine::Ref<engine::Transform> view = tran_ShotView;
        // The rise starts from the present height, but the return goes to the fixed kViewRestY, so
        // quick shots that overlap do not leave the view raised for good.
        engine::tweens::LocalMoveY(
            view.Get(), view->localPosition().y + GameSetting::Instance().f_VibrationAmplitude,
            0.05f)
            // The tween dies with its target, so the view is alive whenever this runs.
            .OnComplete([t = view.Get()] { engine::tweens::LocalMoveY(t, kViewRestY, 0.1f); });
    }
    if (auto* pan = dynamic_cast<BulletPan*>(bullet)) pan->tran_GoldPoint = tran_NowCameraGold;
    if (bullet && temp_Weapon && sWeaponController_Fps) {
        const int weaponLevel = GoodsManager::GetCount(GoodsType::AttributeLevel, "WeaponLevel");
        // One roll from 0 to 9 serves twice: it raises the damage by up to 27 percent and is
        // passed on as the damage type.
        const int grade = RandomInt(0, 10);
        bullet->i_Damage = ShotDamage(weaponLevel, temp_Weapon->DamageLevel, grade);
        bullet->i_DamageType = grade;
        bullet->en_PropertyType = PropertyType::None;
        const int r = RandomInt(0, 100);
        // The chance of a skin effect grows with each miss. At 5 the rolls 0 to 5 succeed, 6 in
        // 100; with an i_SkinRange of 3 the value goes 5, 8, 11 until a success sets it back to 5.
        if (f_seckill >= static_cast<float>(r)) {
            f_seckill = 5.0f;
            switch (en_SkinProperty) {
                case PropertyType::DAP:
                case PropertyType::FIRE:
                case PropertyType::ICE:
                case PropertyType::SK:
                case PropertyType::TD:
                    bullet->en_PropertyType = en_SkinProperty;
                    break;
                default:
                    break;
            }
        } else {
            f_seckill += i_SkinRange;
        }
        // The ATK skin adds a tenth of the damage, rounded down: 92 gives 9.
        bullet->i_PropertyDamage =
            en_SkinProperty == PropertyType::ATK ? static_cast<int>(bullet->i_Damage * 0.1) : 0;
        bullet->b_IsBoss = true;
        // Emptied first, since a listener left from an earlier use of the bullet would report one
        // hit twice.
        bullet->ED_OnHitTarget = nullptr;
        // Bound to the panel, so skipped once it is gone; a bare pointer keeps the function
        // small enough to need no allocation of its own.
        if (TouchPanel* panel = sTouchPanel.Get())
            bullet->ED_OnHitTarget.AddFor(panel, [panel] { panel->DoHit(); });
        WeaponController* wc = sWeaponController_Fps.Get();
        engine::Transform* muzzle = wc->tran_fire_effect.Get();
        if (muzzle) bullet->transform()->SetPosition(muzzle->position());
        const engine::Vector3 camPos =
            ShotCamera ? ShotCamera->transform()->position() : bullet->transform()->position();
        const engine::Vector3 camFwd =
            ShotCamera ? ShotCamera->transform()->forward() : engine::Vector3(0, 0, 1);
        if (ShotCamera && temp_Weapon->en_ShotType == ShotType::Common) {
            // A shot leaves along the line of sight, level with the muzzle: from the muzzle
            // itself, below the eye, it meets the top of a cover the sight looks over.
            const float depth =
                std::max(glm::dot(bullet->transform()->position() - camPos, camFwd), 0.2f);
            // A muzzle 0.6 ahead of the camera gives a start 0.6 along the view line; one beside
            // or behind the camera gives 0.2, so the shot still begins in front of the eye.
            bullet->transform()->SetPosition(camPos + camFwd * depth);
        }
        // The spread follows the recoil: none at 0, and at 1 up to 0.015 on a direction of length
        // 1, a little under 0.9 degrees on that axis.
        const float j1 = engine::Random::Range(-f_aim_jump, f_aim_jump);
        const float j2 = engine::Random::Range(-f_aim_jump, f_aim_jump);
        switch (temp_Weapon->en_ShotType) {
            case ShotType::Common: {
                if (wc->tran_sight_bead) {
                    engine::RaycastHit hit;
                    const engine::Vector3 toBead =
                        glm::normalize(wc->tran_sight_bead->position() - camPos);
                    // Through the bead, past the hands and the player's own body.
                    const uint32_t mask = engine::Layers::kDefaultRaycastLayers &
                                          ~(1u << kFirstPersonLayer) & ~(1u << kPlayerRagdollLayer);
                    if (engine::Physics::Raycast(camPos, toBead, hit, kFireReach, mask,
                                                 engine::QueryTriggerInteraction::Ignore)) {
                        const engine::Vector3 p = FirePostion;
                        const engine::Vector3 aim =
                            hit.point + engine::Vector3(p.x + j1 * 0.015f, p.y, p.z + j2 * 0.015f);
                        const engine::Vector3 from = bullet->transform()->position();
                        // Normalizing a zero vector gives no usable direction, so an aim point
                        // right at the bullet leaves FirePostion unchanged.
                        if (glm::length(aim - from) > 1e-5f)
                            FirePostion = glm::normalize(aim - from);
                    }
                } else {
                    // The muzzle sits below and beside the eye: a shot parallel to the view
                    // passes under a far head the crosshair rests on. Aim it at that point.
                    engine::Vector3 dir = camFwd;
                    engine::RaycastHit hit;
                    if (muzzle &&
                        engine::Physics::SphereCast(camPos, kCrosshairRadius, camFwd, hit,
                                                    kFireReach, lm_Layer,
                                                    engine::QueryTriggerInteraction::Ignore) &&
                        hit.distance > 0.0f) {
                        // Takes the point on the view axis at the hit distance, because hit.point
                        // can lie beside the axis by as much as the cast radius.
                        const engine::Vector3 to = camPos + camFwd * hit.distance;
                        const engine::Vector3 from = bullet->transform()->position();
                        if (glm::length(to - from) > 1e-5f) dir = glm::normalize(to - from);
                    }
                    // Sideways the recoil scatters at random, but upward it is a steady climb: a
                    // recoil of 1 with AimJumpY 0.1 adds 0.05 to y.
                    FirePostion = {dir.x + j1 * 0.015f,
                                   dir.y + f_aim_jump * temp_Weapon->AimJumpY * 0.5f,
                                   dir.z + j2 * 0.015f};
                }
                // A direction of almost no length cannot orient the bullet, so the view direction
                // takes its place.
                if (glm::length(FirePostion) < 1e-6f) FirePostion = camFwd;
                bullet->transform()->SetForward(FirePostion);
                bullet->Fire(FirePostion);
                break;
            }
            case ShotType::Grapeshot:
                bullet->Fire(camFwd);
                break;
            // The bullet is turned the way the muzzle points, while Fire still receives the
            // camera's forward direction.
            case ShotType::Parabola:
                if (muzzle) bullet->transform()->SetForward(muzzle->forward());
                bullet->Fire(camFwd);
                break;
            // Copies the muzzle's whole rotation, roll included, where Parabola takes over just
            // its forward direction.
            case ShotType::Throw:
                if (muzzle) bullet->transform()->SetRotation(muzzle->rotation());
                bullet->Fire(camFwd);
                break;
            default:
                break;
        }
    }
    if (sTouchPanel) sTouchPanel->DoShot();
}

// Adds the weapon's recoil up to a ceiling of 1: with a Recoil of 0.3 and no decay between shots,
// the value goes 0.3, 0.6, 0.9, 1. Panel and animator get the new value at once.
void ShootingController::DoCameraJump() {
    if (!temp_Weapon) return;
    if (sTouchPanel) sTouchPanel->DoJump(temp_Weapon->CameraJump);
    f_aim_jump = std::min(f_aim_jump + temp_Weapon->Recoil, 1.0f);
    if (sTouchPanel) sTouchPanel->DoShotJump(f_aim_jump);
    if (auto* an = WeaponAnimator(sWeaponController_Fps)) an->SetFloat("f_aim_jump", f_aim_jump);
}

// The timer from Awake takes kRecoilDecay off and stops at 0. Recoil therefore builds up only
// while shots add more than is taken off between them.
void ShootingController::RestoreRecoil() {
    f_aim_jump = std::max(f_aim_jump - kRecoilDecay, 0.0f);
    if (sTouchPanel) sTouchPanel->DoShotJump(f_aim_jump);
    if (auto* an = WeaponAnimator(sWeaponController_Fps)) an->SetFloat("f_aim_jump", f_aim_jump);
}

// Lists the scene references and b_CanTouch. State that arises in play, such as the camera state,
// the enemy and the recoil, is not visited.
void ShootingController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("MainCamera", MainCamera)("ShotCamera", ShotCamera)("go_FollowCamera", go_FollowCamera)(
        "go_CombatCamera", go_CombatCamera)("go_ShotCamera", go_ShotCamera)(
        "go_WinCamera", go_WinCamera)("cinemachine_ShotCamera", cinemachine_ShotCamera)(
        "tran_ShotWeapon", tran_ShotWeapon)("tran_ShotView", tran_ShotView)(
        "tran_CombatView", tran_CombatView)("tran_Adsorb", tran_Adsorb)(
        "tran_NowCameraGold", tran_NowCameraGold)("sTouchPanel", sTouchPanel)("b_CanTouch",
                                                                              b_CanTouch);
}

}  // namespace game
