/*
 * Fills the saved progress with sample data and then opens the one screen named in str_Screen.
 * Start runs both in that order, so the screen opens on data already in place. Apart from the
 * chapter index and the goods in use, which are set on each start, amounts are topped up or added
 * only when missing, so repeated starts do not pile them up.
 */
#include "src/shop/shop_sample.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/archive/currency_manager.h"
#include "src/archive/goods_manager.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/shop/dev_menu_panel.h"
#include "src/shop/item_panel.h"
#include "src/shop/task_panel.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ShopSample)

void ShopSample::SetSampleProgress() {
    PlayerPrefsManager::SetInt(PrefsKeys::kChapterIndex, 6);
    const int gold = CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
    // Tops gold up to 450: a balance of 300 gets 150 more, and 450 or above is left alone.
    if (gold < 450) CurrencyManager::Add(CurrencyType::Gold, 450 - gold, "sample");
    GoodsManager::AddGoods(GoodsType::Weapon, "m4a1", "sample");
    GoodsManager::AddGoods(GoodsType::Weapon, "spas12", "sample");
    // The weapon is added before it is put to use, so the choice refers to something already
    // owned. The helmet skin below follows the same order.
    GoodsManager::UseGoods(GoodsType::Weapon, "m4a1");
    // Added only at a count of zero, so another start does not add a second piece.
    if (GoodsManager::GetCount(GoodsType::WeaponDebris, "uzi") == 0)
        GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "uzi", 1, "sample");
    for (const char* skin : {"cowboy", "helmet", "bunny", "aunt", "viking"})
        GoodsManager::AddGoods(GoodsType::SkinDropOut, skin, "sample");
    GoodsManager::AddGoods(GoodsType::Skin, "helmet", "sample");
    GoodsManager::UseGoods(GoodsType::Skin, "helmet");
    if (GoodsManager::GetCount(GoodsType::SkinAds, "aunt") == 0)
        GoodsManager::AddGoodsCount(GoodsType::SkinAds, "aunt", 1, "sample");
    // Raises a counter to at least the given value and never lowers it: with a target of 20, a
    // count of 12 gains 8 and a count of 25 stays.
    auto counter = [](const char* kind, int at) {
        const int now = GoodsManager::GetCount(GoodsType::UnlockCondition, kind);
        if (now < at)
            GoodsManager::AddGoodsCount(GoodsType::UnlockCondition, kind, at - now, "sample");
    };
    counter("BulletKill", 20);
    counter("HeadShotKill", 3);
    counter("PassChapter", 5);
    // One check guards both writes: the task level and the finished mark for "PassChapter:0" are
    // stored together, and skipped once a level exists.
    if (GoodsManager::GetCount(GoodsType::TaskLevel, "PassChapter") == 0) {
        GoodsManager::AddGoodsCount(GoodsType::TaskLevel, "PassChapter", 1, "sample");
        GoodsManager::AddGoods(GoodsType::TaskOver, "PassChapter:0", "sample");
    }
}

// True only when a panel was made. A missing canvas or panel manager gives false for every screen
// name, before the name is looked at.
bool ShopSample::Open(const std::string& screen) {
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    PanelManager* pm = PanelManager::Instance();
    if (!canvas || !pm) return false;
    if (screen == "weapon" || screen == "skin") {
        const int tab = screen == "skin" ? 1 : 0;
        // The tab goes in through the setup callback because ItemPanel reads i_OpenType in its
        // start step; setting it later would not change the tab shown.
        return pm->Create<ItemPanel>(
                   ItemPanel::kPath, canvas->transform(),
                   [tab](ItemPanel* p) { p->i_OpenType = tab; },
                   PanelManager::OpenType::Animator) != nullptr;
    }
    if (screen == "tasks")
        return pm->Create<TaskPanel>(TaskPanel::kPath, canvas->transform(), {},
                                     PanelManager::OpenType::Popup, 0.3f, Ease::OutBack) != nullptr;
    // Passes the configured seconds directly, so the departure time in the store is neither set
    // nor read here.
    if (screen == "offline") return OfflineEarningsPanel::Open(f_OfflineSeconds) != nullptr;
    if (screen == "dev")
        return pm->Create<DevMenuPanel>(DevMenuPanel::kPath, canvas->transform()) != nullptr;
    engine::Log::Error("ShopSample: unknown screen \"{}\" (weapon, skin, tasks, offline, dev)",
                       screen);
    return false;
}

void ShopSample::Start() {
    SetSampleProgress();
    // The result is not used: an unknown name leaves the scene without a panel and only the error
    // in the log.
    Open(str_Screen);
}

void ShopSample::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("str_Screen", str_Screen)("f_OfflineSeconds", f_OfflineSeconds);
}

}  // namespace game
