#pragma once
// The player: a character whose health comes from the character upgrade level and the
// worn skin, with the skins' shield pulses and healing, the ears of the 3D sounds, and
// a short slow motion when it falls.
#include "engine/render/particle_system.h"
#include "src/config/skin_template.h"
#include "src/config/weapon_template.h"
#include "src/level/character_controller.h"
#include "src/level/skin_controller.h"

namespace game {

class WeaponController;

class CharacterPlayer : public CharacterController {
    RAILSHOT_COMPONENT(CharacterPlayer, CharacterController)
  public:
    static constexpr float kGodFirst = 5.0f;    // seconds after the skin goes on
    static constexpr float kGodPeriod = 8.0f;   // seconds between shields
    static constexpr float kGodLength = 2.0f;   // seconds a shield lasts
    static constexpr float kHealPeriod = 1.0f;  // seconds between heals
    static constexpr float kHealShare = 0.02f;  // of full health per heal
    static constexpr float kArmBlend = 0.1f;    // seconds the left hand takes to let go or hold
    static constexpr const char* kGrenade = "Grenade";  // the pooled bullet thrown

    engine::Ref<engine::Transform> tran_Listeren;
    engine::Ref<engine::Transform> tran_HandGrenade;
    engine::Ref<engine::GameObject> go_Effect_God;
    engine::Ref<engine::ParticleSystem> effect_AddHp;
    bool b_InGrenade = false;
    engine::Ref<SkinController> sSkinController;
    // The weapon whose left-hand constraint ("two_left") lets go for a throw; found below
    // the player when not set.
    engine::Ref<WeaponController> sWeaponController;
    // Optional listeners: the grenade fired from the hand at a point (it is fired here
    // either way), and the left hand's new weight.
    ED_2Param<engine::GameObject*, engine::Vector3> ED_FireGrenade;
    ED_Void_F ED_SetLeftHandWeight;
    float f_LeftWeight = 1.0f;  // the hold without a weapon record
    SkinTemplate::Ptr temp_Skin;
    WeaponTemplate::Ptr temp_Weapon;
    // The first-person hands: where the throw is seen during play, so their clip runs it.
    engine::Ref<WeaponController> sHandsWeapon;

    // Full health for an upgrade level: (level + 1)^0.85 x 200, a tenth more with an HP skin.
    static int HealthFor(int characterLevel, PropertyType skin);

    // Base gathering, then "hand" and the skin controller.
    void UpdateModule() override;
    void UpdateSkin(const SkinTemplate::Ptr& temp);
    // The body's weapon model in its hands and its arms on it (seen by the win camera).
    void UpdateWeapon(const WeaponTemplate::Ptr& temp);
    // The throw clip of the hands (when set) and of the body otherwise sends the steps
    // below; only one of them is started, so a grenade leaves once.
    void UseHands(WeaponController* hands);
    void ThrowGrenade();
    // Full health again, and the skin's shield or healing started or stopped.
    void UpdateSkinData();
    void StartGod();
    void EndGod();
    void ActivateGod();
    void TurnOffGod();
    void StartAddHp();
    void EndAddHp();
    void AddHp();
    // From now on the player can be hurt.
    void ReadyComplete() { b_Start = true; }
    // The throw animation's steps: the hand lets go of the weapon, the grenade leaves at
    // the first live, started enemy of the stop (none: no throw, no rocket used), the hand
    // takes the weapon again.
    void StartGrenade();
    void DoGrenade();
    void EndGrenade();
    void SetShotType(int shotType) override;
    void CharacterDie(engine::Transform* target) override;

    PropertyType SkinProperty() const;

    static void Messages(engine::MessageTable<CharacterPlayer>& m);
    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    WeaponController* Weapon();
    // The weapon row's hold, or f_LeftWeight without one.
    static float HeldWeight(WeaponController* weapon, float fallback);
    void BlendLeftHand(bool hold);
    void BlendArm(WeaponController* weapon, float weight, int* tag);
    // Tags of the repeating calls, by purpose.
    int tagGod_ = 0;
    int tagGodOff_ = 0;
    int tagHeal_ = 0;
    bool godRunning_ = false;
    bool healRunning_ = false;
    int tagArm_ = 0;
    int tagHandsArm_ = 0;
};

}  // namespace game
