/*
 * Covers the two separate kinds of money: the whole-number balances per CurrencyType in
 * CurrencyManager, and the large balance in CurrencyController. Both write through to Preferences,
 * and Harness::Restart drops the state in memory, so a value seen after it must come from the
 * store. Spending through CurrencyManager does not check the balance.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_controller.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "tests/common/recording_analytics.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Progress of the money task, kept as a goods count and raised by gold income.
int MoneyMaker() {
    return GoodsManager::GetCount(GoodsType::UnlockCondition, "MoneyMaker");
}

TEST(CurrencyManager, AFirstStartShowsSixtyAndSpendingIsStored) {
    engine::testing::Harness h;
    h.NewScene();
    testing_support::RecordingAnalytics analytics;
    // Grants the 60 starting gold. The listener is added after this, so it sees only the 20 left
    // by the purchase.
    GameArchives::Inst();
    CurrencyManager* manager = CurrencyManager::Instance();
    ASSERT_TRUE(manager);
    CurrencyData& gold = manager->GetCurrency(CurrencyType::Gold);
    EXPECT_EQ(gold.i_Count, 60);
    std::vector<int> seen;
    gold.ED_OnBalanceChanged.Add([&](int v) { seen.push_back(v); });
    CurrencyManager::Use(CurrencyType::Gold, 40, "WeaponLevel");
    EXPECT_EQ(gold.i_Count, 20);
    EXPECT_EQ(engine::Preferences::GetInt("Currency_Gold"), 20);
    EXPECT_EQ(seen, std::vector<int>{20});
    const auto used = analytics.Named("currency_Use");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].flat, "count,40,map_name,Gold,from,WeaponLevel");
    EXPECT_EQ(&CurrencyManager::GetCurrency(CurrencyType::Gold), &gold) << "one record per type";
}

TEST(CurrencyManager, GoldIncomeCountsTowardTheMoneyTaskAndStarsDoNot) {
    engine::testing::Harness h;
    LogCapture log;
    CurrencyManager::Add(CurrencyType::Gold, 25, "task");
    EXPECT_EQ(MoneyMaker(), 25);
    CurrencyManager::Add(CurrencyType::Star, 3, "award");
    EXPECT_EQ(MoneyMaker(), 25);
    EXPECT_EQ(engine::Preferences::GetInt("Currency_Star"), 3);
    // 3 - 5 leaves -2: Use goes below zero instead of refusing.
    CurrencyManager::Use(CurrencyType::Star, 5, "x");
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Star).i_Count, -2)
        << "callers check the balance";
}

TEST(CurrencyManager, BalancesSurviveARestartAndDoNotWrapAround) {
    engine::testing::Harness h;
    CurrencyManager::Add(CurrencyType::Gold, 500, "SkinPanelGetGold");
    h.Restart();
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count, 500);
    // 500 + INT_MAX does not fit an int, so the sum has to stop at INT_MAX.
    CurrencyManager::Add(CurrencyType::Gold, INT_MAX, "cheat");
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count, INT_MAX);
}

TEST(CurrencyController, TheLargeBalanceStartsAtFiftyAndHintsCoinCounts) {
    engine::testing::Harness h;
    EXPECT_EQ(CurrencyController::GetTextBalance(), "50");
    int changes = 0;
    CurrencyController::onBalanceChanged().Add([&] { ++changes; });
    // The hint equals the amount up to 50, then steps: 70 up to 70, 100 up to 999, 150 from 1000
    // to one million, and 200 above. The pairs sit on both sides of these borders.
    const std::pair<float, int> hints[] = {{1, 1},      {50, 50},    {51, 70},      {60, 70},
                                           {70, 70},    {71, 100},   {999, 100},    {1000, 150},
                                           {5000, 150}, {1e6f, 150}, {1000001, 200}};
    double total = 50;
    for (auto [amount, hint] : hints) {
        EXPECT_EQ(CurrencyController::CreditBalance(amount), hint) << amount;
        total += amount;
    }
    // One notification for each of the eleven credits.
    EXPECT_EQ(changes, 11);
    EXPECT_EQ(LargeNumberController::ToDouble(CurrencyController::GetScientificCount()), total);
    EXPECT_EQ(engine::Preferences::GetString("GA_Gold_0"),
              LargeNumberController::ToCacheText(CurrencyController::Lis_SilverBalance()));
    // The balance is 2007353 by now; taking away all but 7 gives a short value to compare after
    // the restart.
    EXPECT_TRUE(CurrencyController::DebitBalance(total - 7));
    EXPECT_EQ(CurrencyController::GetTextBalance(), "7");
    h.Restart();
    EXPECT_EQ(CurrencyController::GetTextBalance(), "7") << "read back from the store";
}

TEST(CurrencyController, ADamagedStoredBalanceIsNamedAndTheDefaultUsed) {
    engine::testing::Harness h;
    engine::Preferences::SetString("GA_Gold_0", "50,abc");
    h.Restart();
    // Capturing begins after the restart and still sees the error, so the stored text is parsed on
    // first use.
    LogCapture log;
    EXPECT_EQ(CurrencyController::GetTextBalance(), "50");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "50,abc"));
}

}  // namespace
}  // namespace game
