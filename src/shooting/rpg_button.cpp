/*
 * Keeps the button in one of two phases, chosen by how many charges are held. InitShow is the hub:
 * it drops both goods listeners, sets the visible parts and attaches the listener that suits the
 * phase. With no charge, UpdateRPGData follows the debris count and, at the target, hands over to
 * UseRpg, which fills the charges and goes back to InitShow. With charges, UpdateBullet follows
 * their count and returns to InitShow at zero. A finished ad enters the same path through UseRpg.
 */
#include "src/shooting/rpg_button.h"

#include "engine/core/game_object.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/game_setting.h"
#include "src/config/string_template.h"
#include "src/platform/ads_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(RPGButton)

namespace {
constexpr std::string_view kRpg = "rpg";
}

void RPGButton::Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// The stored flag decides the target: it reads 0 until UpdateRPGData completes a debris refill and
// sets it to 1. InitShow calls this again, so the higher target holds from the next collecting
// phase.
void RPGButton::ComputeMax() {
    const GameSetting& s = GameSetting::Instance();
    i_MaxRpg = PlayerPrefsManager::GetInt(PrefsKeys::kIsCountMaxRpg, 0) != 0
                   ? s.i_Guide_Grenade_Kill_Max
                   : s.i_Guide_Grenade_Kill;
    if (UGUISlider* p = slider_progress.Get()) p->MaxValue = static_cast<float>(i_MaxRpg);
}

void RPGButton::SuperOnAwake() {
    if (engine::Button* b = btn_Self.Get()) b->onClick.Add(this, &RPGButton::OnClickBtn);
    ComputeMax();
    if (UGUIItemSlider* s = slider_bullet.Get()) s->UpdateMaxValue(kMaxCharges);
}

void RPGButton::SuperOnStart() {
    InitShow();
}

void RPGButton::InitShow() {
    ComputeMax();
    // Removed first: InitShow runs again at every phase change, and a listener added twice
    // would count each kill twice.
    GoodsManager::RemoveCallback(GoodsType::WeaponDebris, kRpg, this, &RPGButton::UpdateRPGData);
    GoodsManager::RemoveCallback(GoodsType::RewardWeapons, kRpg, this, &RPGButton::UpdateBullet);
    const bool useRpg = PlayerPrefsManager::GetBool(PrefsKeys::kIsUseRpg);
    if (GoodsManager::GetCount(GoodsType::RewardWeapons, kRpg) <= 0) {
        Show(go_Guide_Touch, false);
        Show(go_Mask, false);
        Show(go_Rpg, true);
        if (UGUIItemSlider* s = slider_bullet.Get()) s->gameObject()->SetActive(false);
        GoodsManager::AddCallback(GoodsType::WeaponDebris, kRpg, this, &RPGButton::UpdateRPGData);
        // Draws the current count at once. If the debris already reaches the target, this call
        // goes on through UseRpg into a nested InitShow, which ends in the charge branch.
        UpdateRPGData();
    } else {
        Show(go_Guide_Touch, !useRpg);
        Show(go_AdsImage, false);
        Show(go_Mask, true);
        Show(go_Rpg, false);
        if (UGUIItemSlider* s = slider_bullet.Get()) s->gameObject()->SetActive(true);
        GoodsManager::AddCallback(GoodsType::RewardWeapons, kRpg, this, &RPGButton::UpdateBullet);
        UpdateBullet();
    }
}

// Below the target it moves the bar and offers the ad; at or above it, it starts a refill. With a
// target of 10, a count of 7 shows 7 on the bar, while 12 spends the whole 12 and carries nothing
// over.
void RPGButton::UpdateRPGData() {
    const int a = GoodsManager::GetCount(GoodsType::WeaponDebris, kRpg);
    if (a < i_MaxRpg) {
        if (engine::Animator* an = an_RPGButton.Get()) an->SetBool("b_free", false);
        if (UGUISlider* p = slider_progress.Get()) {
            // The bar's tween never runs backwards: after a refill spent the debris it
            // would stay full, so a drop is shown at once.
            if (static_cast<float>(a) < p->Value())
                p->SetValue(static_cast<float>(a));
            else
                p->TweenAdd(static_cast<float>(a));
        }
        Show(go_AdsImage, true);
        return;
    }
    // Stored before UseRpg, because the InitShow inside it reads this flag to compute the next
    // target.
    PlayerPrefsManager::SetInt(PrefsKeys::kIsCountMaxRpg, 1);
    GoodsManager::ExpendGoods(GoodsType::WeaponDebris, kRpg, a, "null");
    UseRpg();
}

void RPGButton::UpdateBullet() {
    Show(go_Guide_Touch, !PlayerPrefsManager::GetBool(PrefsKeys::kIsUseRpg));
    const int n = GoodsManager::GetCount(GoodsType::RewardWeapons, kRpg);
    if (UGUIItemSlider* s = slider_bullet.Get()) s->UpdateValue(n);
    if (n <= 0) {
        GoodsManager::RemoveCallback(GoodsType::RewardWeapons, kRpg, this,
                                     &RPGButton::UpdateBullet);
        InitShow();
    }
}

// Tops the charges up to kMaxCharges and never beyond: holding 1 adds 2, holding 3 adds none.
void RPGButton::UseRpg() {
    GoodsManager::RemoveCallback(GoodsType::WeaponDebris, kRpg, this, &RPGButton::UpdateRPGData);
    const int have = GoodsManager::GetCount(GoodsType::RewardWeapons, kRpg);
    if (have < kMaxCharges)
        GoodsManager::AddGoodsCount(GoodsType::RewardWeapons, kRpg, kMaxCharges - have, "null");
    InitShow();
}

void RPGButton::OnClickBtn() {
    if (GoodsManager::GetCount(GoodsType::RewardWeapons, kRpg) <= 0) {
        AdsManager* ads = AdsManager::Instance();
        if (!ads) return;  // the game is closing
        // The ad can end after the button is gone, so the callback asks the Ref again and does
        // nothing when it is empty.
        engine::Ref<RPGButton> self(this);
        ads->PlayIncentivizedAdForTag("RewardWeapons", "RewardWeapons", [self](bool b) {
            if (RPGButton* me = self.Get()) me->CallBackRewardWeapons(b);
        });
        return;
    }
    if (!ED_CanThrowGrenade()) return;
    ED_ThrowGrenade();
    // Copied and cleared before the call, so it runs once and a handler that sets a new one does
    // not have it wiped afterwards.
    ED_Void start = OnTouchDownStartChapter;
    OnTouchDownStartChapter = {};
    start();
}

void RPGButton::CallBackRewardWeapons(bool b) {
    if (b) {
        UseRpg();
        return;
    }
    // If the template has no such record, the key itself is shown as the text.
    const auto rec = StringTemplate::Tem("@adsfail");
    PopupTipsPanel::PopupTips(rec ? rec->text : std::string("@adsfail"));
}

// Either listener may be attached, depending on the phase, so both are removed.
void RPGButton::OnDestroy() {
    GoodsManager::RemoveCallback(GoodsType::WeaponDebris, kRpg, this, &RPGButton::UpdateRPGData);
    GoodsManager::RemoveCallback(GoodsType::RewardWeapons, kRpg, this, &RPGButton::UpdateBullet);
    Super::OnDestroy();
}

void RPGButton::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("slider_progress", slider_progress)("slider_bullet", slider_bullet)("btn_Self", btn_Self)(
        "go_AdsImage", go_AdsImage)("go_Mask", go_Mask)("go_Rpg", go_Rpg)(
        "go_Guide_Touch", go_Guide_Touch)("an_RPGButton", an_RPGButton)("i_MaxRpg", i_MaxRpg);
}

}  // namespace game
