/*
 * Keeps the player's health, skin effects and grenade throws. Putting on a skin recomputes full
 * health, refills it and starts or stops the repeating shield and heal timers, which the player's
 * death or destruction also stops. A throw begins as an animator trigger; the clip's events then
 * call StartGrenade, DoGrenade and EndGrenade in turn, and b_InGrenade blocks another throw until
 * the last of them. Timers and tweens are named by the addresses of this object's tag fields, so
 * they must be killed before the object goes away.
 */
#include "src/level/character_player.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/level/grenade_events.h"
#include "src/level/level_controller.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/bullet_grenade.h"
#include "src/shooting/sk_tools.h"
#include "src/shooting/sound_3d.h"
#include "src/shooting/weapon_controller.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"
#include "src/ui/ugui_animation_event.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CharacterPlayer)

// The throw clip calls these two by name; its release goes through "DoGrenade".
void CharacterPlayer::Messages(engine::MessageTable<CharacterPlayer>& m) {
    m.Add("StartGrenade", &CharacterPlayer::StartGrenade)
        .Add("EndGrenade", &CharacterPlayer::EndGrenade);
}

// The result is cut to a whole number: level 0 gives 1 x 200 = 200, or 220 with an HP skin; level
// 1 gives 360.5, so 360, or 396 with the skin.
int CharacterPlayer::HealthFor(int characterLevel, PropertyType skin) {
    double hp = std::pow(static_cast<double>(characterLevel) + 1.0, 0.85) * 200.0;
    if (skin == PropertyType::HP) hp *= 1.1;
    return static_cast<int>(hp + 1e-6);  // 220.0000001 is still 220
}

void CharacterPlayer::Awake() {
    i_RagdollLayer = kPlayerRagdollLayer;
    Super::Awake();
    if (!sSkinController) sSkinController.Reset(GetComponent<SkinController>());
}

void CharacterPlayer::UpdateModule() {
    i_RagdollLayer = kPlayerRagdollLayer;
    Super::UpdateModule();
    if (engine::Transform* hand = transform()->FindDeep("hand")) tran_HandGrenade.Reset(hand);
    if (!sSkinController) sSkinController.Reset(GetComponent<SkinController>());
}

void CharacterPlayer::Start() {
    if (an_CharacterAn)
        if (auto* events = an_CharacterAn->GetComponent<UGUIAnimationEvent>())
            events->SetCallBackEvent("DoGrenade", ED_Void([this] { DoGrenade(); }));
    if (tran_Listeren) Sound3D::SetAudioListener(tran_Listeren->gameObject());
}

void CharacterPlayer::UpdateWeapon(const WeaponTemplate::Ptr& temp) {
    if (!temp) return;
    temp_Weapon = temp;
    // Kept as the fallback hold for a weapon controller that has no record of its own when the
    // hand closes again.
    f_LeftWeight = temp->LeftWeight;
    if (WeaponController* weapon = Weapon()) weapon->UpdateWeapon(temp);
}

void CharacterPlayer::UseHands(WeaponController* hands) {
    sHandsWeapon.Reset(hands);
    // Null takes the hands away: ThrowGrenade then triggers the body's animator.
    if (!hands) return;
    engine::GameObject* go = hands->gameObject();
    GrenadeEvents* relay = go->GetComponent<GrenadeEvents>();
    if (!relay) relay = go->AddComponent<GrenadeEvents>();
    relay->sPlayer.Reset(this);
    UGUIAnimationEvent* events = hands->sAnimationEvent.Get();
    if (!events) events = go->GetComponent<UGUIAnimationEvent>();
    // The hands may outlive the player, so their event holds a Ref and does nothing once the
    // player is gone.
    engine::Ref<CharacterPlayer> self(this);
    if (events)
        events->SetCallBackEvent("DoGrenade", ED_Void([self] {
                                     if (self) self->DoGrenade();
                                 }));
}

void CharacterPlayer::ThrowGrenade() {
    if (b_InGrenade) return;
    WeaponController* hands = sHandsWeapon.Get();
    // The hands' animator is chosen only while their object is active, since the steps of the
    // throw depend on a clip that really plays.
    engine::Animator* clip = hands && hands->gameObject()->activeInHierarchy() && hands->an_Weapon
                                 ? hands->an_Weapon.Get()
                                 : an_CharacterAn.Get();
    if (!clip) {
        engine::Log::Error("CharacterPlayer: no animator plays the throw; thrown at once");
        // Without a clip no events arrive, so the three steps run here in the clip's order, and
        // EndGrenade leaves the flag clear for the next throw.
        StartGrenade();
        DoGrenade();
        EndGrenade();
        return;
    }
    // Set now: a second press before the clip's first event would throw again.
    b_InGrenade = true;
    clip->SetTrigger("t_grenade");
}

void CharacterPlayer::StartGrenade() {
    b_InGrenade = true;
    BlendLeftHand(false);
}

void CharacterPlayer::EndGrenade() {
    b_InGrenade = false;
    BlendLeftHand(true);
}

WeaponController* CharacterPlayer::Weapon() {
    if (!sWeaponController)
        sWeaponController.Reset(gameObject()->GetComponentInChildren<WeaponController>(true));
    return sWeaponController.Get();
}

float CharacterPlayer::HeldWeight(WeaponController* weapon, float fallback) {
    return weapon && weapon->temp_Weapon ? weapon->temp_Weapon->LeftWeight : fallback;
}

// Both left hands let go: the body's is seen by the win camera, the hands' in play.
void CharacterPlayer::BlendLeftHand(bool hold) {
    WeaponController* body = Weapon();
    const float weight = hold ? HeldWeight(body, f_LeftWeight) : 0.0f;
    ED_SetLeftHandWeight(weight);
    BlendArm(body, weight, &tagArm_);
    // When both references name one weapon its arm is blended once; a second tween under the other
    // tag would drive the same weight.
    if (WeaponController* hands = sHandsWeapon.Get(); hands && hands != body)
        BlendArm(hands, hold ? HeldWeight(hands, f_LeftWeight) : 0.0f, &tagHandsArm_);
}

// The tag's address, not its value, is the tween's id; each arm has its own, so stopping one blend
// leaves the other running.
void CharacterPlayer::BlendArm(WeaponController* weapon, float weight, int* tag) {
    engine::TwoBoneIKConstraint* arm = weapon ? weapon->two_left.Get() : nullptr;
    if (!arm) return;
    // A throw cut short by the next one: the newer blend wins.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(tag), false);
    engine::Ref<engine::TwoBoneIKConstraint> ref(arm);
    // The blend starts from the weight the arm has now: a hand caught at 0.4 on its way down
    // returns to 1 from 0.4, without a jump.
    engine::tweens::To(
        arm, [ref] { return ref ? ref->weight : 0.0f; },
        [ref](float w) {
            if (ref) ref->weight = w;
        },
        weight, kArmBlend)
        .SetId(engine::TweenId(tag));
}

void CharacterPlayer::DoGrenade() {
    LevelController* level = LevelController::Instance();
    CharacterEnemy* target = level ? level->GetRandomEnemy() : nullptr;
    // Checked before the sound, the pool and the rocket count, so a throw with no enemy costs
    // nothing.
    if (!target) return;
    SampleSound2D::PlayEffect("Grenade");  // by its sound-table key
    SKTools::TapticImpact(SKTools::TapticImpactType::Heavy);
    PoolManager* pool = PoolManager::Instance();
    engine::GameObject* grenade = pool->CreatePool(kGrenade, PoolType::Bullet, nullptr);
    if (!grenade) return;
    BulletController* bullet = grenade->GetComponent<BulletController>();
    if (!bullet) {
        engine::Log::Error("CharacterPlayer: the bullet \"{}\" has no BulletController; not thrown",
                           kGrenade);
        pool->RecycleObj(grenade);
        return;
    }
    PlayerPrefsManager::SetBool(PrefsKeys::kIsUseRpg, true);
    // Moved before SetActive, so it does not appear first where its last use left it.
    if (tran_HandGrenade) grenade->transform()->SetPosition(tran_HandGrenade->position());
    grenade->SetActive(true);
    bullet->ResetShot();
    // A pooled bullet may carry values from an earlier shot; these are set after ResetShot and
    // before Fire so that the flight uses this throw's.
    bullet->str_PropertyEffectName.clear();
    bullet->b_IsBoss = true;  // a grenade breaks shelters
    if (auto* thrown = dynamic_cast<BulletGrenade*>(bullet))
        thrown->en_ThrowerProperty = SkinProperty();
    const engine::Vector3 at = target->transform()->position();
    bullet->Fire(at);
    ED_FireGrenade(grenade, at);
    // Paid last: each early return above leaves the rocket count unchanged.
    GoodsManager::ExpendGoods(GoodsType::RewardWeapons, "rpg", 1, "null");
}

void CharacterPlayer::OnDestroy() {
    EndGod();
    EndAddHp();
    if (auto* tweens = engine::TweenManager::Current()) {
        tweens->Kill(engine::TweenId(&tagArm_), false);
        tweens->Kill(engine::TweenId(&tagHandsArm_), false);
    }
}

PropertyType CharacterPlayer::SkinProperty() const {
    return temp_Skin ? temp_Skin->en_PropertyType : PropertyType::None;
}

void CharacterPlayer::UpdateSkin(const SkinTemplate::Ptr& temp) {
    temp_Skin = temp;
    if (sSkinController) sSkinController->UpdateSkin(temp);
    UpdateSkinData();
}

void CharacterPlayer::UpdateSkinData() {
    const int level = GoodsManager::GetCount(GoodsType::AttributeLevel, "CharacterLevel");
    f_MaxHp = HealthFor(level, SkinProperty());
    f_Hp = f_MaxHp;
    ED_OnUpdateHp(f_Hp, f_MaxHp);
    // Any skin other than GOD also drops a shield that is up. Wearing GOD again does not restart
    // the cycle, since StartGod returns while one runs.
    if (SkinProperty() == PropertyType::GOD)
        StartGod();
    else
        EndGod();
    if (SkinProperty() == PropertyType::HEAL)
        StartAddHp();
    else
        EndAddHp();
}

void CharacterPlayer::StartGod() {
    if (godRunning_) return;
    godRunning_ = true;
    engine::Ref<CharacterPlayer> self(this);
    // With the skin put on at 0 s, shields are up from 5 to 7 s, 13 to 15 s and so on; the 8 s
    // period leaves 6 s open between them.
    TimerManager::Instance()
        ->DoTime(kGodFirst, kGodPeriod, ED_Void([self] {
                     if (self) self->ActivateGod();
                 }))
        .SetId(TimerTag(&tagGod_));
}

void CharacterPlayer::ActivateGod() {
    if (b_IsDie) return;
    b_God = true;
    if (go_Effect_God) go_Effect_God->SetActive(true);
    engine::Ref<CharacterPlayer> self(this);
    TimerManager::Instance()
        ->DoTime(kGodLength, ED_Void([self] {
                     if (self) self->TurnOffGod();
                 }))
        .SetId(TimerTag(&tagGodOff_));
}

void CharacterPlayer::TurnOffGod() {
    b_God = false;
    if (go_Effect_God) go_Effect_God->SetActive(false);
}

void CharacterPlayer::EndGod() {
    // The shield is dropped directly, because the switch-off timer that would do it is killed
    // below.
    TurnOffGod();
    godRunning_ = false;
    if (TimerManager* timers = TimerManager::Instance()) {
        timers->DoKill(TimerTag(&tagGod_));
        timers->DoKill(TimerTag(&tagGodOff_));
    }
}

void CharacterPlayer::StartAddHp() {
    if (healRunning_) return;
    healRunning_ = true;
    engine::Ref<CharacterPlayer> self(this);
    TimerManager::Instance()
        ->DoTime(kHealPeriod, kHealPeriod, ED_Void([self] {
                     if (self) self->AddHp();
                 }))
        .SetId(TimerTag(&tagHeal_));
}

void CharacterPlayer::EndAddHp() {
    healRunning_ = false;
    if (TimerManager* timers = TimerManager::Instance()) timers->DoKill(TimerTag(&tagHeal_));
}

void CharacterPlayer::AddHp() {
    if (b_IsDie || f_Hp >= f_MaxHp) return;
    // The share is cut to whole points and the sum stops at full: with 360 full a heal is 7 (from
    // 7.2), so 355 becomes 360, not 362.
    f_Hp = std::min(f_MaxHp, f_Hp + static_cast<int>(static_cast<float>(f_MaxHp) * kHealShare));
    ED_OnUpdateHp(f_Hp, f_MaxHp);
    if (effect_AddHp) effect_AddHp->Play();
}

void CharacterPlayer::SetShotType(int shotType) {
    if (an_CharacterAn) an_CharacterAn->SetInteger("i_ShotType", shotType);
}

void CharacterPlayer::CharacterDie(engine::Transform* target) {
    if (b_IsDie) return;
    Super::CharacterDie(target);
    // Stopped here rather than left to the b_IsDie checks, which would let the timers tick on for
    // nothing; this also takes down a shield that was up.
    EndGod();
    EndAddHp();
    SKTools::TimeSlow(0.1f, 0.05f, 0.0f);
    SKTools::TimeSlow(1.0f, 0.1f, 1.0f);
}

void CharacterPlayer::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tran_Listeren", tran_Listeren)("tran_HandGrenade", tran_HandGrenade)(
        "sWeaponController", sWeaponController)("go_Effect_God", go_Effect_God)(
        "effect_AddHp", effect_AddHp)("b_InGrenade", b_InGrenade)(
        "sSkinController", sSkinController)("f_LeftWeight", f_LeftWeight)("sHandsWeapon",
                                                                          sHandsWeapon);
}

}  // namespace game
