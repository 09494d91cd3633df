#pragma once
// Puts a weapon model into a holder's hands (the first-person arms, the player's body or
// an enemy) and turns the holder's "DoShoting" animation events into bullets handed to
// whoever aims them.
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/callbacks.h"
#include "engine/physics/rigidbody.h"
#include "src/config/weapon_template.h"
#include "src/level/load_data_tool.h"
#include "src/shooting/bullet_controller.h"
#include "src/ui/ugui_animation_event.h"

namespace game {

class WeaponController : public LoadDataTool {
    RAILSHOT_COMPONENT(WeaponController, LoadDataTool)
  public:
    static constexpr const char* kFpsAnimation = "Entities/Animation/Fps/fps_";
    static constexpr float kArmBlend = 0.1f;        // seconds
    static constexpr float kShotEffectLife = 1.0f;  // seconds
    static constexpr float kShotSoundDistance = 5.0f;

    engine::Ref<engine::Transform> tran_fire_effect;
    engine::Ref<engine::Transform> tran_sight_bead;
    engine::Ref<engine::GameObject> go_WeaponPoint;
    engine::Ref<engine::TwoBoneIKConstraint> two_left;
    engine::Ref<engine::TwoBoneIKConstraint> two_right;
    engine::Ref<UGUIAnimationEvent> sAnimationEvent;
    engine::Ref<engine::Animator> an_Weapon;
    bool b_Player = false;
    bool b_Fps = false;
    ED_1Param<BulletController*> ED_DoShoting;
    ED_Void ED_DoCameraJump;
    engine::Ref<engine::GameObject> go_weapon;
    engine::Ref<engine::Rigidbody> rb_Weapon;
    WeaponTemplate::Ptr temp_Weapon;
    engine::Vector3 FirePostion{0.0f};
    bool b_Recordings = false;
    ED_0Param_Return<BulletController*> ED_CreationBullet;
    // Editor: a weapon key loaded at the start, for scenes that show a weapon on its own.
    std::string str_StartWeapon;

    void UpdateModule() override;
    void UpdateWeapon(const std::string& key);
    void UpdateWeapon(WeaponTemplate::Ptr temp);
    void DiscardWeapon();
    void DoShoting();
    void DoCameraJump() { ED_DoCameraJump(); }
    BulletController* CreationBullet();

    // Twelve numbers: left position, left angles, right position, right angles. False,
    // with nothing applied, for any other count or a number that does not read.
    static bool ParseHandPose(const std::string& text, float out[12]);

    static void Messages(engine::MessageTable<WeaponController>& m);
    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void BlendArm(engine::TwoBoneIKConstraint* arm, float weight);
};

// The first-person hands from the pool under `parent`, their shots and recoil handed to
// the shooter's `shoot` and `jump`; none (logged for `who`) without them.
WeaponController* SpawnFirstPersonHands(engine::Transform* parent, const char* who,
                                        std::function<void(BulletController*)> shoot,
                                        std::function<void()> jump);

}  // namespace game
