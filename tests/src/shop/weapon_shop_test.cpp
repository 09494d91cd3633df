/*
 * Checks how weapon rows are cut into shop pages and how the weapon panel reacts to selecting a
 * weapon, watching ads and borrowing. The pager cases build rows in memory and compare keys. The
 * panel cases open an ItemPanel, call a click handler and then end the ad with Reward, whose
 * argument decides whether anything is granted. Owned goods and chapter progress are reached
 * through static calls, so a case sets them before it opens the shop.
 */
#include <gtest/gtest.h>

#include "src/archive/game_archives.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/shop/item_panel.h"
#include "src/shop/shop_pager.h"
#include "tests/src/shop/shop_fixture.h"

namespace {

using namespace game;

// Rows "r0".."r<n-1>"; `hidden` are left out of the shop.
std::vector<WeaponTemplate::Ptr> Rows(int n, std::set<int> hidden = {}) {
    std::vector<WeaponTemplate::Ptr> rows;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_shared<WeaponTemplate>();
        r->key = "r" + std::to_string(i);
        // A hidden row stays in the list with ShopShow false, because the pager counts it when it
        // cuts the pages.
        r->ShopShow = !hidden.count(i);
        rows.push_back(r);
    }
    return rows;
}

// Reduces the pages to row keys so that they compare by value; the shared pointers themselves
// would compare by address. A page without rows stays as an empty inner list.
std::vector<std::vector<std::string>> Keys(
    const std::vector<std::vector<WeaponTemplate::Ptr>>& pages) {
    std::vector<std::vector<std::string>> out;
    for (const auto& p : pages) {
        out.emplace_back();
        for (const auto& r : p)
            out.back().push_back(r->key);
    }
    return out;
}

// Pages are cut before hidden rows are dropped. With eight rows and row 2 hidden, r0 to r5 still
// form the first page, which then shows five, and r6 is not pulled forward. The default row moves
// only within its own page, so r3 goes ahead of r0 while r6 and r7 stay where they are.
TEST(ShopPager, PagesHoldSixConsecutiveRowsLessTheHiddenWithTheDefaultInFront) {
    using Pages = std::vector<std::vector<std::string>>;
    struct Case {
        const char* what;
        int rows;
        std::set<int> hidden;
        std::string front;
        Pages pages;
    } cases[] = {
        {"ten rows", 10, {}, "", {{"r0", "r1", "r2", "r3", "r4", "r5"}, {"r6", "r7", "r8", "r9"}}},
        {"a hidden row leaves its page short",
         8,
         {2},
         "",
         {{"r0", "r1", "r3", "r4", "r5"}, {"r6", "r7"}}},
        {"the default weapon leads its page",
         8,
         {},
         "r3",
         {{"r3", "r0", "r1", "r2", "r4", "r5"}, {"r6", "r7"}}},
        {"a page of hidden rows stays an empty page",
         8,
         {0, 1, 2, 3, 4, 5},
         "",
         {{}, {"r6", "r7"}}},
        {"no rows, no pages", 0, {}, "", {}},
    };
    for (const auto& c : cases) {
        const auto pages = ShopPager::Pages(
            Rows(c.rows, c.hidden), [](const WeaponTemplate::Ptr& r) { return r->ShopShow; },
            [&](const WeaponTemplate::Ptr& r) { return r->key == c.front; });
        EXPECT_EQ(Keys(pages), c.pages) << c.what;
    }
}

class WeaponShopTest : public ::testing::Test, public shoptest::ShopFixture {
  protected:
    // Opens the shop and selects the weapon the way a click would, searching the cells of every
    // page, not just the visible one. Cells without a weapon are passed over. Returns null when
    // the panel does not open or item is still unset after the search.
    WeaponPanel* OpenOn(const std::string& key) {
        shop = Open<ItemPanel>(ItemPanel::kPath);
        if (!shop || !shop->sWeaponPanel) return nullptr;
        WeaponPanel* w = shop->sWeaponPanel.Get();
        for (auto& list : w->lis_WeaponList)
            for (auto& cell : list->lis_WeaponItem)
                if (cell->temp_Weapon && cell->temp_Weapon->key == key) {
                    cell->OnClickSelect();
                    item = cell.Get();
                }
        return item ? w : nullptr;
    }
    // A missing button counts as not shown. Only the button's own active flag is read, not that of
    // its parents.
    static bool Shown(const engine::Ref<engine::Button>& b) {
        return b && b->gameObject()->activeSelf();
    }
    std::string AdsLabel() const {
        return item && item->tx_unlock_ads ? item->tx_unlock_ads->text : "";
    }
    ItemPanel* shop = nullptr;
    WeaponItem* item = nullptr;
};

TEST_F(WeaponShopTest, ShopOpensOnThePageOfTheWeaponInUseWithItSelected) {
    ASSERT_TRUE(ok);
    GoodsManager::AddGoods(GoodsType::Weapon, "barrett", "test");  // row 11: page two
    GoodsManager::UseGoods(GoodsType::Weapon, "barrett");
    shop = Open<ItemPanel>(ItemPanel::kPath);
    ASSERT_NE(shop, nullptr);
    WeaponPanel* w = shop->sWeaponPanel.Get();
    // With six rows to a page, row 11 gives 11 / 6 = 1, the second page counting from zero. The
    // target page is known as soon as the panel is open; the page view and the toggles are checked
    // after the move.
    EXPECT_EQ(w->i_ToPage, 1);
    ASSERT_TRUE(w->temp_Select);
    EXPECT_EQ(w->temp_Select->key, "barrett");
    ASSERT_TRUE(w->item_Select);
    EXPECT_TRUE(w->item_Select->b_selected);
    EXPECT_TRUE(Shown(w->btn_use));
    h.StepSeconds(1.0f);  // the move to its page
    EXPECT_EQ(w->sPageView->GetPageNum(), 1);
    EXPECT_TRUE(w->lis_Toggle[1]->isOn());
    EXPECT_FALSE(w->lis_Toggle[0]->isOn());
}

TEST_F(WeaponShopTest, AnAdsWeaponCountsCompletedAdsOnlyAndUnlocksOnTheLast) {
    ASSERT_TRUE(ok);
    WeaponPanel* w = OpenOn("uzi");  // Ads, two ads
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Shown(w->btn_adsget));
    EXPECT_FALSE(Shown(w->btn_unlock));
    EXPECT_EQ(AdsLabel(), "0/2");
    // The second ad is broken off and leaves the label at 1/2, so three tries are needed for two
    // ads. The last label is not compared, as the weapon is owned by then; it only names the step
    // in a failure message.
    struct Step {
        bool earned;
        std::string label;
        bool owned;
    } steps[] = {{true, "1/2", false}, {false, "1/2", false}, {true, "", true}};
    for (const auto& s : steps) {
        w->OnClickAdsGetWeapon();
        Reward(s.earned);
        EXPECT_EQ(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi"), s.owned) << s.label;
        if (!s.owned) {
            EXPECT_EQ(AdsLabel(), s.label);
        }
        if (!s.earned) {
            EXPECT_EQ(Tip(), "Watch the whole video to get the reward.");
        }
    }
    // Once the weapon is owned, no debris is left under its key, and the last ad has also put it
    // in use without a call to UseGoods here.
    EXPECT_EQ(GoodsManager::GetCount(GoodsType::WeaponDebris, "uzi"), 0);
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Weapon, ""), "uzi");
    EXPECT_TRUE(Shown(w->btn_use));
    EXPECT_FALSE(Shown(w->btn_adsget));
}

TEST_F(WeaponShopTest, ALevelWeaponIsLentUntilItsChapterIsPassedThenOneAdUnlocksIt) {
    ASSERT_TRUE(ok);
    // Reaching the named chapter is not enough: at 8 the weapon can only be borrowed, at 9 the ad
    // button takes over. Chapter 8 has to come first, because the pass at 9 ends with the weapon
    // owned.
    for (int chapter : {8, 9}) {  // spas12 names chapter 8
        PlayerPrefsManager::SetInt(PrefsKeys::kChapterIndex, chapter);
        WeaponPanel* w = OpenOn("spas12");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Shown(w->btn_adsget), chapter == 9) << chapter;
        EXPECT_EQ(Shown(w->btn_unlock), chapter == 8) << chapter;
        if (chapter == 9) {
            w->OnClickAdsGetWeapon();
            Reward(true);
            EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "spas12"));
        }
        shop->OnClosePanel();
        h.StepSeconds(1.0f);
        // OpenOn judges success by this pointer, so a cell left from the closed panel would hide a
        // failed search in the next pass.
        item = nullptr;
    }
}

TEST_F(WeaponShopTest, BorrowingMarksTheLoanAndClosesTheWholeFrameOnce) {
    ASSERT_TRUE(ok);
    WeaponPanel* w = OpenOn("awm");
    ASSERT_NE(w, nullptr);
    // The Ref turns false when the panel is destroyed, which the raw pointer in shop cannot show.
    engine::Ref<ItemPanel> frame(shop);
    ASSERT_TRUE(Shown(w->btn_unlock));
    w->OnClickAdsGetTryWeapon();
    Reward(false);
    EXPECT_EQ(GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, ""), "");
    EXPECT_TRUE(frame);
    w->OnClickAdsGetTryWeapon();
    Reward(true);
    EXPECT_EQ(GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, ""), "awm");
    EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "awm"));
    h.StepSeconds(1.5f);
    EXPECT_FALSE(frame);
    // The close is counted after the panel has gone, so a second close during the 1.5 seconds
    // would show up as 2.
    EXPECT_EQ(CountEvents("click_close shop"), 1);
}

}  // namespace
