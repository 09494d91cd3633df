/*
 * Runs the weapon shop tab: it lays the rows out in pages of cells and turns a press on a cell
 * into a selection that drives the bars, the showcase and the buttons. That selection is the
 * shared state: the ad callbacks act on temp_Select, and the unlock redraws item_Select. A
 * successful ad moves a weapon towards ownership, or signs it for a try and closes the shop. The
 * pages are built first, because the pager, the toggles and the delayed move to the page of the
 * weapon in use depend on them.
 */
#include "src/shop/weapon_panel.h"

#include "engine/core/game_object.h"
#include "src/app/game_application.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/game_setting.h"
#include "src/platform/ads_manager.h"
#include "src/shop/shop_pager.h"
#include "src/shop/shop_text.h"
#include "src/timers/timer_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WeaponPanel)

void WeaponPanel::SuperOnAwake() {
    // Zeroed first, because filling the pages below selects the weapon in use and sets the bars
    // moving.
    if (slider_firerate) slider_firerate->SetValue(0);
    if (slider_damage) slider_damage->SetValue(0);
    const std::string& fallback = GameSetting::Instance().DefaultWeaponKey;
    str_UseWeaponKey = GoodsManager::GetUseGoods(GoodsType::Weapon, fallback);

    const auto& rows = GameArchives::WeaponTemp();
    lis_WeaponTemplate = ShopPager::Pages(
        rows, [](const WeaponTemplate::Ptr& r) { return r->ShopShow; },
        [&](const WeaponTemplate::Ptr& r) { return r->key == fallback; });
    // The page of the weapon in use counts hidden rows too: it is the row's own page.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->key != str_UseWeaponKey) continue;
        i_ToPage = static_cast<int>(i) / ShopPager::kPageSize;
        temp_Select = rows[i];
    }
    if (Item_WeaponList) Item_WeaponList->SetActive(false);
    std::vector<engine::GameObject*> pages;
    WeaponTemplate::Ptr selecting;  // none until the page of the weapon in use
    for (size_t p = 0; p < lis_WeaponTemplate.size(); ++p) {
        engine::GameObject* page =
            ShopPager::AddPage(sPageView.Get(), Item_WeaponList.Get(), static_cast<int>(p));
        // A page that could not be made ends the loop; sizing, pager and toggles then go by the
        // pages made so far.
        if (!page) break;
        pages.push_back(page);
        // Earlier pages get no selected row. The list treats the matching cell as pressed, so
        // OnSelectWeapon already runs while the pages are being built.
        if (static_cast<int>(p) == i_ToPage) selecting = temp_Select;
        WeaponList* list = page->GetComponent<WeaponList>();
        if (list)
            list->UpdateList(lis_WeaponTemplate[p], selecting,
                             [this](WeaponItem* item) { OnSelectWeapon(item); });
        // Added even when the page has no WeaponList, so that indexes here match the pages;
        // UpdateAllItem skips the empty ones.
        lis_WeaponList.emplace_back(list);
    }
    ShopPager::SizePages(sPageView.Get(), pages);
    if (sPageView) {
        sPageView->OnPageChange.Add(this, &WeaponPanel::OnPageChange);
        sPageView->InitManager(static_cast<int>(pages.size()), 0, false);
    }
    if (btn_adsget) btn_adsget->onClick = [this] { OnClickAdsGetWeapon(); };
    if (btn_unlock) btn_unlock->onClick = [this] { OnClickAdsGetTryWeapon(); };
    if (btn_use) btn_use->onClick = [this] { OnClickHome(); };
    if (btn_Left) btn_Left->onClick = [this] { OnClickLeft(); };
    if (btn_Right) btn_Right->onClick = [this] { OnClickRight(); };
    lis_Toggle = ShopPager::MakeToggles(tg_Weapon.Get(), go_Toggle_Weapon.Get(),
                                        static_cast<int>(pages.size()));
    // Page 0 is marked until the delayed move in SuperOnStart marks i_ToPage.
    ShopPager::SetToggle(lis_Toggle, 0);
}

void WeaponPanel::SuperOnStart() {
    PlayerPrefsManager::DeleteKey(PrefsKeys::kHaveNewUnlockSkin);
    if (TimerManager* timers = TimerManager::Instance()) {
        // The panel may go within the delay: OnDestroy cancels the timer by the id set below, and
        // the callback tests its Ref before touching the panel.
        engine::Ref<WeaponPanel> self(this);
        timers
            ->DoTime(kMoveToPageDelay, ED_Void([self] {
                         WeaponPanel* me = self.Get();
                         if (!me) return;
                         if (me->sPageView) me->sPageView->ChangePage(me->i_ToPage, true);
                         ShopPager::SetToggle(me->lis_Toggle, me->i_ToPage);
                     }))
            .SetId(engine::TweenId(this));
    }
}

void WeaponPanel::OnPageChange(int page) {
    ShopPager::SetToggle(lis_Toggle, page);
}

void WeaponPanel::ShowButtons(bool adsget, bool unlock, bool use) {
    if (btn_adsget) btn_adsget->gameObject()->SetActive(adsget);
    if (btn_unlock) btn_unlock->gameObject()->SetActive(unlock);
    if (btn_use) btn_use->gameObject()->SetActive(use);
}

void WeaponPanel::OnSelectWeapon(WeaponItem* item) {
    if (!item || !item->temp_Weapon) return;
    // Pressing the selected cell again skips the deselect, and the rest runs as for a new choice.
    if (item_Select && item_Select.Get() != item) item_Select->SetSelectState(false);
    item->SetSelectState(true);
    item_Select.Reset(item);
    temp_Select = item->temp_Weapon;
    if (slider_firerate) slider_firerate->TweenAdd(temp_Select->tx_FireRate);
    if (slider_damage) slider_damage->TweenAdd(temp_Select->tx_Damage);
    if (sWeaponModelView) sWeaponModelView->ShowWeapon(temp_Select);
    if (GoodsManager::IsHaveGoods(GoodsType::Weapon, temp_Select->key)) {
        GoodsManager::UseGoods(GoodsType::Weapon, temp_Select->key);
        ShowButtons(false, false, true);
        item->UpdateWeapon();
        return;
    }
    if (btn_use) btn_use->gameObject()->SetActive(false);
    switch (temp_Select->Conditions) {
        case UnlockConditions::Level: {
            // The comparison is strict: with NumConditions 3, chapter index 3 offers only the
            // loan, and chapter index 4 offers the unlock by ad.
            const bool passed = temp_Select->NumConditions < GameArchives::ChapterIndex();
            ShowButtons(passed, !passed, false);
            break;
        }
        case UnlockConditions::Ads:
            ShowButtons(true, false, false);
            break;
        default:
            break;  // neither unlocked nor lent here
    }
}

void WeaponPanel::OnClickAdsGetWeapon() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The ad may end after the panel is gone, so the callback holds a Ref and then does nothing.
    engine::Ref<WeaponPanel> self(this);
    ads->PlayIncentivizedAdForTag("WeaponPanel_getWeapon", "weapon", [self](bool ok) {
        if (WeaponPanel* me = self.Get()) me->CallbackAdsGetWeapon(ok);
    });
}

void WeaponPanel::CallbackAdsGetWeapon(bool ok) {
    if (!ok) {
        shop_text::Tip("@adsfail");
        return;
    }
    // The first successful ad here also registers the local notification; the saved flag keeps
    // later ones from doing it again.
    if (!PlayerPrefsManager::GetBool(PrefsKeys::kRegisterLocalNotification)) {
        if (GameApplication* app = GameApplication::Instance()) app->RegisterLocalNotification();
        PlayerPrefsManager::SetBool(PrefsKeys::kRegisterLocalNotification, true);
    }
    if (!temp_Select) return;
    const std::string key = temp_Select->key;
    int debris = GoodsManager::GetCount(GoodsType::WeaponDebris, key);
    switch (temp_Select->Conditions) {
        case UnlockConditions::Ads:
            // One debris for each ad: with NumConditions 3 and none held, the first two ads only
            // redraw the cell with its new count, and the third goes on to the unlock with debris
            // at 3.
            debris = GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, key, 1, "WeaponPanel");
            if (debris < temp_Select->NumConditions) {
                if (item_Select) item_Select->UpdateWeapon();
                return;
            }
            break;
        case UnlockConditions::Level:
            break;  // one ad unlocks
        default:
            if (item_Select) item_Select->UpdateWeapon();
            return;
    }
    // Spends the whole count as the weapon is added: the total just reached for an ad lock, or
    // whatever was held for a level lock.
    GoodsManager::ExpendGoods(GoodsType::WeaponDebris, key, debris, "WeaponPanel");
    GoodsManager::AddGoods(GoodsType::Weapon, key, "null");
    if (WeaponItem* item = item_Select.Get()) {
        // Selecting the cell again now takes the owned branch, which equips the new weapon and
        // replaces the ad button with btn_use.
        OnSelectWeapon(item);
        item->UpdateWeapon();
    }
}

void WeaponPanel::OnClickAdsGetTryWeapon() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<WeaponPanel> self(this);
    ads->PlayIncentivizedAd("WeaponPanel_getTryWeapon", [self](bool ok) {
        if (WeaponPanel* me = self.Get()) me->CallbackAdsGetTryWeapon(ok);
    });
}

void WeaponPanel::CallbackAdsGetTryWeapon(bool ok) {
    if (!ok) {
        shop_text::Tip("@adsfail");
        return;
    }
    if (!temp_Select) return;
    // The weapon is signed for a try and not added to the owned goods, so this path leaves the
    // debris count alone too.
    GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WeaponTry, temp_Select->key);
    ED_OnClickClose();
}

void WeaponPanel::OnClickLeft() {
    // A step relative to the pager's target; the range is not checked here.
    if (sPageView) sPageView->AddTargetIndex(-1);
}

void WeaponPanel::OnClickRight() {
    if (sPageView) sPageView->AddTargetIndex(+1);
}

void WeaponPanel::UpdateAllItem() {
    for (auto& list : lis_WeaponList)
        if (list) list->UpdateAllItem();
}

void WeaponPanel::OnDestroy() {
    if (TimerManager* timers = TimerManager::Instance()) timers->DoKill(engine::TweenId(this));
    Super::OnDestroy();
}

void WeaponPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("slider_firerate", slider_firerate)("slider_damage", slider_damage)("tg_Weapon", tg_Weapon)(
        "btn_unlock", btn_unlock)("btn_adsget", btn_adsget)("btn_use", btn_use)(
        "btn_Left", btn_Left)("btn_Right", btn_Right)("go_Toggle_Weapon", go_Toggle_Weapon)(
        "Item_WeaponList", Item_WeaponList)("sPageView", sPageView)("sWeaponModelView",
                                                                    sWeaponModelView);
}

}  // namespace game
