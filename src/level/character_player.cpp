#include "src/level/character_player.h"

#include <cmath>

#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/level/level_controller.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/sk_tools.h"
#include "src/shooting/sound_3d.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"
#include "src/ui/ugui_animation_event.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CharacterPlayer)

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

void CharacterPlayer::StartGrenade() {
    b_InGrenade = true;
    ED_SetLeftHandWeight(0.0f);
}

void CharacterPlayer::EndGrenade() {
    b_InGrenade = false;
    ED_SetLeftHandWeight(f_LeftWeight);
}

void CharacterPlayer::DoGrenade() {
    LevelController* level = LevelController::Instance();
    CharacterEnemy* target = level ? level->GetRandomEnemy() : nullptr;
    if (!target) return;
    Sound2D::PlayEffect("Grenade");
    SKTools::TapticImpact(SKTools::TapticImpactType::Heavy);
    engine::GameObject* grenade =
        PoolManager::Instance()->CreatePool("Grenade", PoolType::Bullet, nullptr);
    if (!grenade) return;
    if (!ED_FireGrenade) {
        PoolManager::Instance()->RecycleObj(grenade);
        return;
    }
    PlayerPrefsManager::SetBool(PrefsKeys::kIsUseRpg, true);
    if (tran_HandGrenade) grenade->transform()->SetPosition(tran_HandGrenade->position());
    grenade->SetActive(true);
    ED_FireGrenade(grenade, target->transform()->position());
    GoodsManager::ExpendGoods(GoodsType::RewardWeapons, "rpg", 1, "null");
}

void CharacterPlayer::OnDestroy() {
    EndGod();
    EndAddHp();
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
    EndGod();
    EndAddHp();
    SKTools::TimeSlow(0.1f, 0.05f, 0.0f);
    SKTools::TimeSlow(1.0f, 0.1f, 1.0f);
}

void CharacterPlayer::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tran_Listeren", tran_Listeren)("tran_HandGrenade", tran_HandGrenade)(
        "go_Effect_God", go_Effect_God)("effect_AddHp", effect_AddHp)("b_InGrenade", b_InGrenade)(
        "sSkinController", sSkinController)("f_LeftWeight", f_LeftWeight);
}

}  // namespace game
