// What a killed win screen leaves in the store is settled at the next start: owed gold paid
// once, a complete first weapon owned.
#include <gtest/gtest.h>

#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/archive/win_reward.h"

namespace game {
namespace {

int Gold() {
    return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
}

TEST(WinReward, TheNextStartSettlesWhatAKilledWinLeft) {
    struct Case {
        const char* name;
        int owed;    // below 0: no debt stored
        int debris;  // fragments of the first weapon (3 complete it)
        int paid;
        bool owned;
    };
    const Case cases[] = {
        {"nothing left", -1, 0, 0, false},     {"gold owed", 30, 1, 30, false},
        {"owed nothing", 0, 0, 0, false},      {"weapon complete, not given", -1, 3, 0, true},
        {"weapon one short", -1, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness h;
        GameArchives::Inst();  // the first start's grant
        const int before = Gold();
        if (c.owed >= 0) WinReward::Owe(c.owed);
        GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "m4a1", c.debris, "test");
        for (int run = 0; run < 2; ++run) {  // settled once, however often it starts
            h.Restart();
            GameArchives::Inst();
            EXPECT_EQ(Gold(), before + c.paid);
            EXPECT_FALSE(engine::Preferences::HasKey(PrefsKeys::kWinPendingGold));
            EXPECT_EQ(GoodsManager::IsHaveGoods(GoodsType::Weapon, "m4a1"), c.owned);
            if (c.owned) {
                EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Weapon, ""), "m4a1");
            }
        }
    }
}

}  // namespace
}  // namespace game
