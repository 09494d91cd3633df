// The shops, tasks and offline gold walked through the real desktop game: started as a
// player starts it, every step a tap on the screen, checked in the live game scene and in
// the day's analytics file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/application.h"
#include "engine/core/wall_clock.h"
#include "src/app/game_scene.h"
#include "src/app/home_panel.h"
#include "src/app/win_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/goods_manager.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/level/skin_controller.h"
#include "src/platform/desktop_analytics.h"
#include "src/shop/dev_menu_panel.h"
#include "src/shop/item_panel.h"
#include "src/shop/task_panel.h"
#include "src/ui/panel_manager.h"
#include "tests/src/app/started_game.h"

namespace game {
namespace {

class GameJourney : public ::testing::Test, public apptest::StartedGame {
  protected:
    GameJourney() : StartedGame(engine::RuntimePlatform::Desktop) {
        engine::WallClock::Set(engine::WallClock::SecondsOf(2024, 5, 10, 12, 0));
        engine::Application::SetDeveloperMode(true);
        ok = Start();
        scene = GameScene::Instance();
    }
    ~GameJourney() override { engine::Application::SetDeveloperMode(false); }

    template <class T>
    static T* Top() {
        engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
        return canvas ? canvas->GetComponentInChildren<T>() : nullptr;
    }
    bool Tap(const engine::Component* c) {
        if (!c) return false;
        // A panel on its way in or out swallows touches.
        h.StepUntil([] { return !PanelManager::Instance()->maskRunning(); }, 3.0f);
        const bool tapped = h.TapUI(*c->gameObject());
        h.StepFrames(2);
        return tapped;
    }
    // Desktop ads are ready half of the time: the player taps again until one plays.
    bool TapAd(const engine::Component* c) {
        for (int tries = 0; tries < 30; ++tries) {
            const size_t before = AdsShown();
            if (!Tap(c)) return false;
            if (AdsShown() > before) return true;
            h.StepSeconds(0.2f);
        }
        return false;
    }
    size_t AdsShown() {
        size_t n = 0;
        for (const auto& line : h.log().Lines())
            n += line.text.rfind("ShowIncentivizedAd:", 0) == 0;
        return n;
    }
    template <class Panel, class Find>
    bool SelectCell(Panel* panel, Find find, const std::string& key) {
        // The cell's page is paged to from the first one.
        for (int page = 0; page < 6; ++page) {
            auto* cell = find(panel, key);
            if (cell && cell->btn_Select && cell->btn_Select->gameObject()->activeInHierarchy())
                return Tap(cell->btn_Select.Get());
            if (!Tap(panel->btn_Right.Get())) return false;
            h.StepSeconds(0.6f);
        }
        return false;
    }
    static WeaponItem* WeaponCell(WeaponPanel* p, const std::string& key) {
        for (auto& list : p->lis_WeaponList)
            for (auto& cell : list->lis_WeaponItem)
                if (cell && cell->temp_Weapon && cell->temp_Weapon->key == key) return cell.Get();
        return nullptr;
    }
    static SkinItem* SkinCell(SkinPanel* p, const std::string& key) {
        for (auto& list : p->lis_SkinList)
            for (auto& cell : list->lis_SkinItem)
                if (cell && cell->temp_Weapon && cell->temp_Weapon->key == key) return cell.Get();
        return nullptr;
    }
    ItemPanel* OpenShop() {
        if (!scene->sHomePanel || !Tap(scene->sHomePanel->btn_shop.Get())) return nullptr;
        h.StepSeconds(0.6f);
        return Top<ItemPanel>();
    }
    // A tap on the play area, every stop cleared as it comes, the win screen's next.
    bool PlayAndWin(std::string* weaponInPlay) {
        if (!h.StepUntil([&] { return scene->sLevelController->b_Ready; }, 10.0f)) return false;
        h.StepSeconds(0.5f);
        h.Tap({270, 520});
        if (scene->state() != GameScene::LoopState::Playing) return false;
        // What the gun in the hand is, not only what the scene carries.
        const ShootingController* shoot = scene->sShootingController.Get();
        *weaponInPlay = shoot && shoot->temp_Weapon ? shoot->temp_Weapon->key : "";
        if (!h.StepUntil(
                [&] {
                    scene->sLevelController->KillNodeEnemies();
                    return scene->state() == GameScene::LoopState::Won;
                },
                60.0f))
            return false;
        if (!h.StepUntil([&] { return static_cast<bool>(scene->sWinPanel); }, 5.0f)) return false;
        h.StepSeconds(1.5f);
        // Whichever way on the screen offers without an ad.
        WinPanel* win = scene->sWinPanel.Get();
        const engine::Button* on = nullptr;
        for (const auto* b : {&win->btn_next, &win->btn_no, &win->btn_free})
            if (*b && (*b)->gameObject()->activeInHierarchy()) on = b->Get();
        if (!Tap(on)) return false;
        return h.StepUntil([&] { return static_cast<bool>(scene->sHomePanel); }, 5.0f) &&
               h.StepUntil([&] { return scene->sLevelController->b_Ready; }, 10.0f);
    }
    // The home screen after a panel over it closed: still home (no tap in the panel reached
    // the play area), the badge and the weapon card as the goods now say.
    void ExpectHomeUpToDate(const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(scene->state(), GameScene::LoopState::Home);
        HomePanel* home = scene->sHomePanel.Get();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->go_NewWeapon && home->img_WeaponIcon);
        EXPECT_EQ(home->go_NewWeapon->activeSelf(), HomePanel::HasNewItem());
        const std::string weapon = GoodsManager::GetUseGoods(GoodsType::Weapon, "m1911");
        ASSERT_TRUE(home->img_WeaponIcon->sprite);
        EXPECT_EQ(home->img_WeaponIcon->sprite->name, "weapon_icon_" + weapon);
    }
    static int Gold() { return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count; }
    static std::string DayLog() {
        std::ifstream in(DesktopAnalytics::TodayFile());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    bool ok = false;
    GameScene* scene = nullptr;
};

TEST_F(GameJourney, FromHomeLendUnlockBuyClaimAndCollectEachLandInTheDayLog) {
    ASSERT_TRUE(ok);
    ASSERT_NE(scene, nullptr);
    h.StepSeconds(0.5f);

    // The shop from home: the Uzi unlocked by its two ads, then the AWM lent by one.
    ItemPanel* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    WeaponPanel* weapons = shop->sWeaponPanel.Get();
    ASSERT_TRUE(SelectCell(weapons, &WeaponCell, "uzi"));
    for (int ad = 0; ad < 2; ++ad) {
        ASSERT_TRUE(TapAd(weapons->btn_adsget.Get())) << "ad " << ad;
        h.StepSeconds(0.3f);
    }
    EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi"));
    ASSERT_TRUE(SelectCell(weapons, &WeaponCell, "awm"));
    ASSERT_TRUE(TapAd(weapons->btn_unlock.Get()));
    h.StepSeconds(1.5f);
    EXPECT_EQ(Top<ItemPanel>(), nullptr) << "lending closes the shop";
    ASSERT_TRUE(scene->temp_Weapon);
    EXPECT_EQ(scene->temp_Weapon->key, "awm") << "the closed shop reloads the live scene";
    ExpectHomeUpToDate("the weapon shop");

    // The next level carries the lent weapon; the one after (below) does not.
    std::string inPlay;
    ASSERT_TRUE(PlayAndWin(&inPlay));
    EXPECT_EQ(inPlay, "awm");

    // Skins: the helmet bought with gold, worn by the player made for the level after.
    CurrencyManager::Add(CurrencyType::Gold, 300, "test");
    shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Tap(shop->toggle_Skin.Get()));
    h.StepSeconds(0.3f);
    SkinPanel* skins = shop->sSkinPanel.Get();
    ASSERT_TRUE(SelectCell(skins, &SkinCell, "helmet"));
    const int beforeSkin = Gold();
    ASSERT_TRUE(Tap(skins->btn_gold.Get()));
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "helmet");
    EXPECT_LT(Gold(), beforeSkin);
    ASSERT_TRUE(Tap(shop->btn_Close.Get()));
    h.StepSeconds(1.5f);
    ASSERT_TRUE(scene->sPlayer && scene->sPlayer->sSkinController->temp_Skin);
    EXPECT_EQ(scene->sPlayer->sSkinController->temp_Skin->key, "helmet") << "worn at home";
    ExpectHomeUpToDate("the skin shop");
    ASSERT_TRUE(PlayAndWin(&inPlay));
    EXPECT_NE(inPlay, "awm");
    ASSERT_TRUE(scene->sPlayer && scene->sPlayer->sSkinController);
    const SkinController* worn = scene->sPlayer->sSkinController.Get();
    ASSERT_TRUE(worn->temp_Skin);
    EXPECT_EQ(worn->temp_Skin->key, "helmet");
    EXPECT_TRUE(worn->go_Skin) << "the headwear is on";

    // Tasks from home: one completed by ad and claimed; its chain's next step is listed.
    ASSERT_TRUE(Tap(scene->sHomePanel->btn_task.Get()));
    h.StepSeconds(0.6f);
    TaskPanel* tasks = Top<TaskPanel>();
    ASSERT_NE(tasks, nullptr);
    TaskItem* row = tasks->mDic_TaskItem[0].Get();
    ASSERT_TRUE(row && row->sTaskTemplate);
    const std::string chain = row->sTaskTemplate->UnclockType;
    const int level = row->sTaskTemplate->Level;
    if (row->btn_ads && row->btn_ads->gameObject()->activeInHierarchy()) {
        ASSERT_TRUE(TapAd(row->btn_ads.Get()));
    }
    ASSERT_TRUE(Tap(row->btn_get.Get()));
    h.StepSeconds(4.0f);
    bool next = false;
    for (const auto& t : tasks->lis_TaskTemplate)
        next |= t->UnclockType == chain && t->Level == level + 1;
    EXPECT_TRUE(next) << chain << " " << level;
    ASSERT_TRUE(Tap(tasks->btn_Close.Get()));
    h.StepSeconds(1.0f);
    ExpectHomeUpToDate("the task list");

    // Ten minutes away, then the developer menu's stored-departure entry and its gold.
    OfflineEarningsPanel::CloseGame();
    engine::WallClock::Advance(600);
    ASSERT_TRUE(scene->sHomePanel->btn_dev);
    ASSERT_TRUE(Tap(scene->sHomePanel->btn_dev.Get()));
    h.StepSeconds(0.6f);
    DevMenuPanel* dev = Top<DevMenuPanel>();
    ASSERT_NE(dev, nullptr);
    const DevMenuEntry* stored = nullptr;
    for (const DevMenuEntry* e : dev->gameObject()->GetComponentsInChildren<DevMenuEntry>())
        if (e->str_Action == "offline:stored") stored = e;
    ASSERT_NE(stored, nullptr);
    const int gold = Gold();
    ASSERT_TRUE(Tap(stored));
    h.StepFrames(2);
    OfflineEarningsPanel* offline = OfflineEarningsPanel::sOfflineEarningsPanel();
    ASSERT_NE(offline, nullptr);
    h.StepSeconds(0.6f);
    const int amount = OfflineEarningsPanel::Amount(600, OfflineEarningsPanel::Level());
    EXPECT_GT(amount, 0);
    ASSERT_TRUE(Tap(offline->btn_OK.Get()));
    h.StepSeconds(4.0f);
    EXPECT_EQ(Gold(), gold + amount);
    ExpectHomeUpToDate("the offline gold");

    // Every step in the day's file, not only on the console.
    const std::string day = DayLog();
    for (const char* line :
         {"click_open shop", "click_close shop", "rewardedVideo", "Count-Weapon", "chapter_start",
          "Count-Skin", "Count-TaskOver", "currency_Use", "dev_offline"})
        EXPECT_NE(day.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace game
