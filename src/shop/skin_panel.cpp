/*
 * Runs the skin shop: it splits the skin table into pages of cells, follows the selection and lets
 * the player get a skin with gold or ads. Clicks on cells, purchases and ad rewards meet in
 * OnSelectWeapon, which reads the goods and gold stores and sets the showcase, the text and the
 * buttons from them. temp_Select and item_Select hold the selected row and its cell, and the
 * purchase and ad handlers act on them. Pages are built on awake, and the move to the page of the
 * worn skin follows shortly after start.
 */
#include "src/shop/skin_panel.h"

#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/pending_gold.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/game_setting.h"
#include "src/platform/ads_manager.h"
#include "src/shop/gold_flight.h"
#include "src/shop/shop_pager.h"
#include "src/shop/shop_text.h"
#include "src/timers/timer_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(SkinPanel)

namespace {
int Gold() {
    return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
}
}  // namespace

void SkinPanel::Show(const engine::Ref<engine::Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

void SkinPanel::SuperOnAwake() {
    const std::string& fallback = GameSetting::Instance().DefaultWeaponKey;
    str_UseWeaponKey = GoodsManager::GetUseGoods(GoodsType::Skin, fallback);
    const auto& rows = GameArchives::SkinTemp();
    // The first row stands in as the selection until the loop below meets the worn skin; with an
    // empty table it stays null.
    temp_Select = rows.empty() ? nullptr : rows.front();
    lis_SkinTemplate = ShopPager::Pages(
        rows, [](const SkinTemplate::Ptr&) { return true; },
        [&](const SkinTemplate::Ptr& r) { return r->key == fallback; });
    if (Item_SkinList) Item_SkinList->SetActive(false);
    std::vector<engine::GameObject*> pages;
    for (size_t p = 0; p < lis_SkinTemplate.size(); ++p) {
        for (const auto& r : lis_SkinTemplate[p]) {
            // Looked for before this page is filled, so the page that holds the worn skin gets it
            // as its selected row. A worn skin on the second page gives i_ToPage 1.
            if (r->key != str_UseWeaponKey) continue;
            i_ToPage = static_cast<int>(p);
            temp_Select = r;
        }
        engine::GameObject* page =
            ShopPager::AddPage(sPageView.Get(), Item_SkinList.Get(), static_cast<int>(p));
        // A page that cannot be made ends the loop. The pager and the toggles are counted from the
        // pages made, not from the table, so they still agree.
        if (!page) break;
        pages.push_back(page);
        SkinList* list = page->GetComponent<SkinList>();
        if (list)
            list->UpdateList(lis_SkinTemplate[p], temp_Select,
                             [this](SkinItem* item) { OnSelectWeapon(item); });
        // A page without a SkinList adds an empty reference, which keeps the index in this list
        // equal to the page number; UpdateAllItem skips it.
        lis_SkinList.emplace_back(list);
    }
    ShopPager::SizePages(sPageView.Get(), pages);
    if (sPageView) {
        sPageView->OnPageChange.Add(this, &SkinPanel::OnPageChange);
        sPageView->InitManager(static_cast<int>(pages.size()), 0, false);
    }
    if (btn_ads) btn_ads->onClick = [this] { OnClickAdsGetWeapon(); };
    if (btn_gold) btn_gold->onClick = [this] { OnClickBuyGold(); };
    if (btn_ads_gold) btn_ads_gold->onClick = [this] { OnClickAdsGetGold(); };
    if (btn_Left) btn_Left->onClick = [this] { OnClickLeft(); };
    if (btn_Right) btn_Right->onClick = [this] { OnClickRight(); };
    lis_Toggle =
        ShopPager::MakeToggles(tg_Skin.Get(), go_Toggle_Skin.Get(), static_cast<int>(pages.size()));
    ShopPager::SetToggle(lis_Toggle, 0);
    if (pages.empty()) {
        // Nothing to sell: no buy, ad or use button stands for a skin that is not there.
        Show(btn_gold, false);
        Show(btn_buy_ungold, false);
        Show(btn_ads, false);
        Show(btn_use, false);
        if (tx_property) tx_property->SetText("");
    }
}

// Opening the shop clears the mark of a newly unlocked skin. The view starts on page 0 and moves
// to the worn skin's page after kMoveToPageDelay, 0.2 seconds.
void SkinPanel::SuperOnStart() {
    PlayerPrefsManager::DeleteKey(PrefsKeys::kHaveNewUnlockSkin);
    if (TimerManager* timers = TimerManager::Instance()) {
        engine::Ref<SkinPanel> self(this);
        timers
            ->DoTime(kMoveToPageDelay, ED_Void([self] {
                         SkinPanel* me = self.Get();
                         if (!me) return;
                         if (me->sPageView) me->sPageView->ChangePage(me->i_ToPage, true);
                         ShopPager::SetToggle(me->lis_Toggle, me->i_ToPage);
                     }))
            .SetId(engine::TweenId(this));
    }
}

void SkinPanel::OnPageChange(int page) {
    ShopPager::SetToggle(lis_Toggle, page);
}

// Selects a cell and sets the buttons by the state of its skin: owned, not dropped yet, or for
// sale by ads or gold. Selecting an owned skin also puts it on. The purchase and ad callbacks call
// this again after a change, so the buttons are worked out here and not in each of them.
void SkinPanel::OnSelectWeapon(SkinItem* item) {
    if (!item || !item->temp_Weapon) return;
    // Selecting the same cell again, as a refresh does, must not switch its mark off first.
    if (item_Select && item_Select.Get() != item) item_Select->SetSelectState(false);
    item->SetSelectState(true);
    item_Select.Reset(item);
    temp_Select = item->temp_Weapon;
    const std::string key = temp_Select->key;
    if (sSkinModelView) sSkinModelView->ShowSkin(temp_Select);
    if (tx_property) tx_property->SetText(shop_text::Text(temp_Select->UnlockExplain));
    if (GoodsManager::IsHaveGoods(GoodsType::Skin, key)) {
        GoodsManager::UseGoods(GoodsType::Skin, key);
        Show(btn_gold, false);
        Show(btn_ads, false);
        Show(btn_buy_ungold, false);
        Show(btn_use, true);
        // The cell is redrawn from the store, which matters when the skin became owned a moment
        // ago.
        item->UpdateWeapon();
        return;
    }
    Show(btn_use, false);
    if (!GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, key)) {
        // Replaces the property text set above, so a skin that has not dropped keeps its
        // description hidden.
        if (tx_property) tx_property->SetText("??????");
        Show(btn_ads_gold, true);
        Show(btn_gold, false);
        Show(btn_ads, false);
        Show(btn_buy_ungold, false);
        return;
    }
    switch (temp_Select->en_UnclockType) {
        case UnclockType::Ads:
            Show(btn_ads_gold, false);
            Show(btn_gold, false);
            Show(btn_ads, true);
            Show(btn_buy_ungold, false);
            if (tx_btn_ads) tx_btn_ads->SetText(shop_text::Text("@1027"));
            break;
        case UnclockType::Gold: {
            Show(btn_ads_gold, true);
            // A balance equal to the price is enough: at a price of 300, 300 gold shows btn_gold
            // and 299 shows btn_buy_ungold in its place.
            const bool enough = Gold() >= temp_Select->Condition;
            Show(btn_gold, enough);
            Show(btn_ads, false);
            Show(btn_buy_ungold, !enough);
            if (enough && tx_btn_price)
                tx_btn_price->SetText(std::to_string(temp_Select->Condition));
            break;
        }
        default:
            break;
    }
}

void SkinPanel::OnClickBuyGold() {
    if (!temp_Select) return;
    // The balance is read again at the click, because the button shows what it was when the cell
    // was last selected.
    if (Gold() < temp_Select->Condition) {
        shop_text::Tip("@cions");
        return;
    }
    {
        // Paid and owned together, whatever stops the game between the two.
        engine::Preferences::Group group;
        CurrencyManager::Use(CurrencyType::Gold, temp_Select->Condition, "SkinPanelBuySkin");
        GoodsManager::AddGoods(GoodsType::Skin, temp_Select->key, "null");
    }
    if (SkinItem* item = item_Select.Get()) {
        // The skin is owned by now, so this selection puts it on and swaps the buy button for
        // btn_use.
        OnSelectWeapon(item);
        item->UpdateWeapon();
    }
}

void SkinPanel::OnClickAdsGetWeapon() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The ad answers later, when the panel may be gone; the reference then comes back empty and
    // the answer is dropped.
    engine::Ref<SkinPanel> self(this);
    ads->PlayIncentivizedAdForTag("SkinPanel", "skin", [self](bool ok) {
        if (SkinPanel* me = self.Get()) me->CallbackAdsGetWeapon(ok);
    });
}

// Counts a watched ad towards the selected skin and unlocks it when enough are counted. With a
// Condition of 3, the first two ads store 1 and 2 and redraw the cell, and the third goes on to
// the unlock. A skin priced in gold goes there with a single ad. A failed ad shows a tip and
// changes nothing.
void SkinPanel::CallbackAdsGetWeapon(bool ok) {
    if (!ok) {
        shop_text::Tip("@adsfail");
        return;
    }
    if (!temp_Select) return;
    const std::string key = temp_Select->key;
    // Read up front for the gold case, which adds no view of its own but still passes the count on
    // to be spent below.
    int a = GoodsManager::GetCount(GoodsType::SkinAds, key);
    switch (temp_Select->en_UnclockType) {
        case UnclockType::Ads:
            a = GoodsManager::AddGoodsCount(GoodsType::SkinAds, key, 1, "SkinPanel");
            if (a < temp_Select->Condition) {
                if (item_Select) item_Select->UpdateWeapon();
                return;
            }
            break;
        case UnclockType::Gold:
            break;  // one ad unlocks
        default:
            if (item_Select) item_Select->UpdateWeapon();
            return;
    }
    // Spends the whole count held in a, not just Condition, so no watched ads are left over for a
    // skin that is now owned.
    GoodsManager::ExpendGoods(GoodsType::SkinAds, key, a, "SkinPanel");
    GoodsManager::AddGoods(GoodsType::Skin, key, "null");
    if (SkinItem* item = item_Select.Get()) {
        OnSelectWeapon(item);
        item->UpdateWeapon();
    }
}

void SkinPanel::OnClickAdsGetGold() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<SkinPanel> self(this);
    ads->PlayIncentivizedAd("SkinPanelGetGold", [self](bool ok) {
        if (SkinPanel* me = self.Get()) me->CallbackAdsGetGold(ok);
    });
}

// Records the reward as a promise first and gives that promise to the coin flight. When the flight
// calls back, the selected cell is selected again to compare its price with the new balance: with
// 400 gold and a price of 800, the 500 from the ad make 900 and btn_gold appears.
void SkinPanel::CallbackAdsGetGold(bool ok) {
    if (!ok) {
        shop_text::Tip("@adsfail");
        return;
    }
    const std::string promise = PendingGold::Promise(kAdGold, "SkinPanelGetGold");
    engine::Ref<SkinPanel> self(this);
    GoldFlight::Fly(promise, "UICanva/Canvas_Top", transform()->position(), kAdGoldCoins, [self] {
        // The buy buttons follow the new balance.
        if (SkinPanel* me = self.Get())
            if (me->item_Select) me->OnSelectWeapon(me->item_Select.Get());
    });
}

// Refuses with a tip while the selected skin is not owned, so the shop is not confirmed on a skin
// that is merely being looked at.
void SkinPanel::OnClickOk() {
    if (!temp_Select || !GoodsManager::IsHaveGoods(GoodsType::Skin, temp_Select->key)) {
        shop_text::Tip("@1023");
        return;
    }
    ED_OnClickClose();
}

// Asks the page view for a step relative to its target. The toggles are not touched here; they
// follow through OnPageChange.
void SkinPanel::OnClickLeft() {
    if (sPageView) sPageView->AddTargetIndex(-1);
}

void SkinPanel::OnClickRight() {
    if (sPageView) sPageView->AddTargetIndex(+1);
}

// Redraws the cells of the pages from the goods store without changing the selection or the
// buttons.
void SkinPanel::UpdateAllItem() {
    for (auto& list : lis_SkinList)
        if (list) list->UpdateAllItem();
}

void SkinPanel::OnDestroy() {
    // Stops the delayed page move if the panel closes before it has run.
    if (TimerManager* timers = TimerManager::Instance()) timers->DoKill(engine::TweenId(this));
    Super::OnDestroy();
}

void SkinPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tg_Skin", tg_Skin)("btn_gold", btn_gold)("btn_buy_ungold", btn_buy_ungold)(
        "btn_ads", btn_ads)("btn_ads_gold", btn_ads_gold)("btn_use", btn_use)("btn_Left", btn_Left)(
        "btn_Right", btn_Right)("tx_btn_price", tx_btn_price)("tx_btn_ads", tx_btn_ads)(
        "tx_property", tx_property)("go_Toggle_Skin", go_Toggle_Skin)(
        "Item_SkinList", Item_SkinList)("sPageView", sPageView)("sSkinModelView", sSkinModelView);
}

}  // namespace game
