/*
 * Follows a skin through the shop, from not dropped to buyable with gold or ads, then owned and
 * worn. OpenOn opens the skin tab and taps the wanted cell, after which the panel's buttons
 * reflect that skin's state and the player's gold. Gold and drops are set before the panel opens,
 * so that it is built from them. The last test leaves the fixture out, because it needs its own
 * skin table in place before the shop exists.
 */
#include <gtest/gtest.h>

#include "src/config/config_manager.h"
#include "src/shop/item_panel.h"
#include "src/ui/ugui_atlas.h"
#include "tests/src/shop/shop_fixture.h"

namespace {

using namespace game;

class SkinShopTest : public ::testing::Test, public shoptest::ShopFixture {
  protected:
    // Returns null when the shop, its skin panel or a cell with this key is missing. On success it
    // also leaves shop and item set, so a test can look at the tapped cell as well as the panel.
    SkinPanel* OpenOn(const std::string& key) {
        shop = Open<ItemPanel>(ItemPanel::kPath, [](ItemPanel* p) { p->i_OpenType = 1; });
        if (!shop || !shop->sSkinPanel) return nullptr;
        SkinPanel* s = shop->sSkinPanel.Get();
        for (auto& list : s->lis_SkinList)
            for (auto& cell : list->lis_SkinItem)
                if (cell->temp_Weapon && cell->temp_Weapon->key == key) {
                    cell->OnClickSelect();
                    item = cell.Get();
                }
        return item ? s : nullptr;
    }
    // A missing button counts as hidden. Only the button's own active flag is read, so a hidden
    // parent does not matter.
    static bool Shown(const engine::Ref<engine::Button>& b) {
        return b && b->gameObject()->activeSelf();
    }
    ItemPanel* shop = nullptr;
    SkinItem* item = nullptr;
};

// cowboy: dropped from the start, 200 gold.
TEST_F(SkinShopTest, GoldShortShowsTheDeadBuyButtonUntilTheGoldAdPaysThenBuyingEquips) {
    ASSERT_TRUE(ok);
    // One short of the price of 200. The ad then adds 500, giving 699, and buying leaves 499.
    SetGold(199);
    SkinPanel* s = OpenOn("cowboy");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Shown(s->btn_buy_ungold));
    EXPECT_FALSE(Shown(s->btn_gold));
    EXPECT_TRUE(Shown(s->btn_ads_gold));
    // Called directly because the buy button is hidden, which shows that the handler checks the
    // gold itself.
    s->OnClickBuyGold();  // nothing spent
    EXPECT_EQ(Gold(), 199);
    EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Skin, "cowboy"));

    s->OnClickAdsGetGold();
    Reward(true);
    h.StepSeconds(4.0f);  // the coins land
    EXPECT_EQ(Gold(), 699);
    EXPECT_TRUE(Shown(s->btn_gold));
    EXPECT_FALSE(Shown(s->btn_buy_ungold));
    EXPECT_EQ(s->tx_btn_price->text, "200");

    s->btn_gold->onClick();
    EXPECT_EQ(Gold(), 499);
    EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Skin, "cowboy"));
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "cowboy");
    EXPECT_TRUE(Shown(s->btn_use));
    EXPECT_FALSE(Shown(s->btn_gold));
    ASSERT_TRUE(s->sSkinModelView && s->sSkinModelView->sWearer);
    EXPECT_TRUE(s->sSkinModelView->sWearer->go_Skin);  // worn in the showcase
}

// aunt: drops at chapter 2, two ads.
TEST_F(SkinShopTest, AnAdsSkinCountsCompletedAdsAndUnlocksOnTheLast) {
    ASSERT_TRUE(ok);
    // Marks the skin as dropped without playing to its chapter, so that the ads button is offered.
    GoodsManager::AddGoods(GoodsType::SkinDropOut, "aunt", "test");
    SkinPanel* s = OpenOn("aunt");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Shown(s->btn_ads));
    // A failed ad leaves the count at 1/2, and the second completed one unlocks the skin. Labels
    // are compared only while the skin is not owned, so the last one serves just as the failure
    // message.
    struct Step {
        bool earned;
        std::string label;
        bool owned;
    } steps[] = {{true, "1/2", false}, {false, "1/2", false}, {true, "0/2", true}};
    for (const auto& st : steps) {
        s->OnClickAdsGetWeapon();
        Reward(st.earned);
        EXPECT_EQ(GoodsManager::IsHaveGoods(GoodsType::Skin, "aunt"), st.owned) << st.label;
        if (!st.owned) {
            EXPECT_EQ(item->tx_ads->text, st.label);
        }
    }
    // The ad count is cleared by the unlock and does not stay at 2.
    EXPECT_EQ(GoodsManager::GetCount(GoodsType::SkinAds, "aunt"), 0);
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "aunt");
    EXPECT_TRUE(Shown(s->btn_use));
}

TEST_F(SkinShopTest, ASkinNotDroppedHidesItsPowerAndShowsItsDimIcon) {
    ASSERT_TRUE(ok);
    SkinPanel* s = OpenOn("crown");
    ASSERT_NE(s, nullptr);
    // The crown has not dropped in a fresh store, so its power is masked.
    EXPECT_EQ(s->tx_property->text, "??????");
    EXPECT_EQ(item->img_icon->sprite,
              UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, "skin_icon_crown_off"));
    EXPECT_TRUE(item->go_c_level->activeSelf());
    EXPECT_FALSE(Shown(s->btn_gold) || Shown(s->btn_ads) || Shown(s->btn_buy_ungold));
    s->OnClickOk();  // confirming a skin not owned: a tip, nothing closes
    EXPECT_EQ(Tip(), "You do not own this skin yet.");
}

TEST_F(SkinShopTest, WithNoSkinInUseTheFirstSkinIsSelectedAndWornWhenOwned) {
    ASSERT_TRUE(ok);
    // The skin is owned but not in use, so opening the shop has to put it on without a tap.
    GoodsManager::AddGoods(GoodsType::Skin, "cowboy", "test");  // the first row
    shop = Open<ItemPanel>(ItemPanel::kPath, [](ItemPanel* p) { p->i_OpenType = 1; });
    ASSERT_NE(shop, nullptr);
    SkinPanel* s = shop->sSkinPanel.Get();
    EXPECT_EQ(s->i_ToPage, 0);
    ASSERT_TRUE(s->temp_Select);
    EXPECT_EQ(s->temp_Select->key, "cowboy");
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "cowboy");
}

TEST(SkinShopEmpty, AnEmptySkinTableOpensAnEmptyShop) {
    engine::testing::Harness h;
    h.NewScene();
    ConfigManager::Initialize();
    // Replaced after Initialize and before the shop is created, so the panel builds its lists from
    // this table.
    SkinTemplate::SetSerializeCsv("");
    h.Instantiate("UI/Prefabs/UICanva");
    h.StepFrames(1);
    ItemPanel* shop = PanelManager::Instance()->Create<ItemPanel>(
        ItemPanel::kPath, h.Find("UICanva/Canvas")->transform(),
        [](ItemPanel* p) { p->i_OpenType = 1; });
    ASSERT_NE(shop, nullptr);
    h.StepFrames(30);
    SkinPanel* s = shop->sSkinPanel.Get();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->lis_SkinList.empty());
    EXPECT_FALSE(s->temp_Select);
    EXPECT_FALSE(s->btn_gold->gameObject()->activeSelf());
    // With nothing selected there is no template to read. These three calls pass simply by
    // returning without a crash.
    s->OnClickBuyGold();
    s->OnClickOk();
    s->CallbackAdsGetWeapon(true);
    EXPECT_FALSE(shop->sWeaponPanel->lis_WeaponList.empty());  // the weapons still sell
}

}  // namespace
