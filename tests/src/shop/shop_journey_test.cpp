#include <gtest/gtest.h>

#include "engine/core/wall_clock.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/shop/dev_menu_panel.h"
#include "src/shop/item_panel.h"
#include "src/shop/task_panel.h"
#include "tests/src/shop/shop_fixture.h"

namespace {

using namespace game;

// One player's way through every screen of the shops, each step reported to analytics.
class ShopJourneyTest : public ::testing::Test, public shoptest::ShopFixture {
  protected:
    int Named(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : Events())
            n += e.first.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(ShopJourneyTest, LendUnlockBuyClaimAndCollectAreEachReported) {
    ASSERT_TRUE(ok);
    engine::WallClock::Set(engine::WallClock::SecondsOf(2024, 5, 10, 12, 0));
    // The shop, weapons: lend the AWM, then unlock the Uzi with its two ads.
    ItemPanel* shop = Open<ItemPanel>(ItemPanel::kPath);
    ASSERT_NE(shop, nullptr);
    WeaponPanel* weapons = shop->sWeaponPanel.Get();
    for (auto& list : weapons->lis_WeaponList)
        for (auto& cell : list->lis_WeaponItem)
            if (cell->temp_Weapon && cell->temp_Weapon->key == "uzi") cell->OnClickSelect();
    for (int ad = 0; ad < 2; ++ad) {
        weapons->btn_adsget->onClick();
        Reward(true);
    }
    EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi"));
    for (auto& list : weapons->lis_WeaponList)
        for (auto& cell : list->lis_WeaponItem)
            if (cell->temp_Weapon && cell->temp_Weapon->key == "awm") cell->OnClickSelect();
    weapons->btn_unlock->onClick();
    Reward(true);
    h.StepSeconds(1.5f);
    EXPECT_EQ(GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, ""), "awm");

    // Skins: buy the helmet (150 gold, dropped from the start).
    SetGold(300);
    shop = Open<ItemPanel>(ItemPanel::kPath, [](ItemPanel* p) { p->i_OpenType = 1; });
    ASSERT_NE(shop, nullptr);
    SkinPanel* skins = shop->sSkinPanel.Get();
    for (auto& list : skins->lis_SkinList)
        for (auto& cell : list->lis_SkinItem)
            if (cell->temp_Weapon && cell->temp_Weapon->key == "helmet") cell->OnClickSelect();
    skins->btn_gold->onClick();
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "helmet");
    shop->btn_Close->onClick();
    h.StepSeconds(1.0f);

    // Tasks: complete one by ad and claim it; the chain's next step is listed.
    TaskPanel* tasks = Open<TaskPanel>(TaskPanel::kPath);
    ASSERT_NE(tasks, nullptr);
    TaskItem* row = tasks->mDic_TaskItem[0].Get();
    ASSERT_TRUE(row && row->sTaskTemplate);
    const std::string chain = row->sTaskTemplate->UnclockType;
    row->btn_ads->onClick();
    Reward(true);
    row->btn_get->onClick();
    h.StepSeconds(4.0f);
    EXPECT_EQ(tasks->lis_TaskTemplate.front()->UnclockType, chain);
    EXPECT_EQ(tasks->lis_TaskTemplate.front()->Level, 1);
    tasks->OnClickClose();

    // Ten minutes away, then the developer menu's stored-departure entry.
    OfflineEarningsPanel::CloseGame();
    engine::WallClock::Advance(600);
    DevMenuPanel* dev = Open<DevMenuPanel>(DevMenuPanel::kPath);
    ASSERT_NE(dev, nullptr);
    const int gold = Gold();
    ASSERT_TRUE(dev->Run("offline:stored"));
    h.StepFrames(2);
    ASSERT_NE(OfflineEarningsPanel::sOfflineEarningsPanel(), nullptr);
    OfflineEarningsPanel::sOfflineEarningsPanel()->btn_OK->onClick();
    h.StepSeconds(4.0f);
    EXPECT_EQ(Gold(), gold + 12);

    EXPECT_EQ(CountEvents("click_open shop"), 2);
    EXPECT_EQ(CountEvents("click_close shop"), 2);
    EXPECT_GE(Named("rewardedVideo"), 1);  // every ad
    EXPECT_GE(Named("Count-Weapon"), 1);   // the unlocked weapon
    EXPECT_GE(Named("Count-Skin"), 1);     // the bought skin
    EXPECT_GE(Named("Count-TaskOver"), 1);
    EXPECT_GE(Named("dev_offline"), 1);
}

}  // namespace
