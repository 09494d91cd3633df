/*
 * Checks the gold paid for time away, from the bare formula to a payout cut short by a restart. A
 * stored departure gives the time away, the panel turns that into an amount, and a claim starts
 * coins flying and uses up the departure. Gold is therefore compared only after enough stepped
 * time for the coins to land, or after a restart that pays what was still owed. The task test puts
 * task rewards through the same restart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/resources.h"
#include "engine/core/wall_clock.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/archive/pending_gold.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/shop/dev_menu_panel.h"
#include "src/shop/task_panel.h"
#include "tests/src/shop/shop_fixture.h"

namespace {

using namespace game;

TEST(OfflineEarnings, AmountIsMinutesRoundedUpTimesTheRateNeverNegativeNorOverflowing) {
    // At 600 seconds, 10 minutes times a rate just under 1.3 lands just below 13 and truncates to
    // 12, while level 1 gives 10 x 1.5 = 15. The huge time is capped at the largest int, since
    // converting an out-of-range double to int is undefined.
    struct Case {
        double seconds;
        int level;
        int gold;
    } cases[] = {
        {61, 0, 2},    // 2 minutes x 1.3, truncated
        {600, 0, 12},  // the single-precision 1.3 is just below 1.3
        {600, 1, 15},  // exactly 1.5
        {1, 0, 1},     // a started minute counts
        {0, 0, 0},
        {-3600, 0, 0},  // a clock set back
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {1e18, 0, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfflineEarningsPanel::Amount(c.seconds, c.level), c.gold)
            << c.seconds << " s at level " << c.level;
}

class OfflineTest : public ::testing::Test, public shoptest::ShopFixture {
  protected:
    // Base constructors run first, so the game has already booted when the clock is set to this
    // fixed noon.
    OfflineTest() { engine::WallClock::Set(engine::WallClock::SecondsOf(2024, 5, 10, 12, 0)); }
    static void LeftAgo(double seconds) {
        // A negative remaining time puts the stored moment in the past: -600 means the player left
        // ten minutes ago.
        PlayerPrefsManager::SetRemainingTime(PrefsKeys::kOfflineEarnings, -seconds);
    }
    static bool DepartureStored() {
        return PlayerPrefsManager::HasKey(PrefsKeys::kOfflineEarnings);
    }
};

TEST_F(OfflineTest, TimeAwayIsNothingWithoutADepartureOrWithTheClockSetBack) {
    ASSERT_TRUE(ok);
    PlayerPrefsManager::DeleteKey(PrefsKeys::kOfflineEarnings);
    EXPECT_EQ(OfflineEarningsPanel::TimeAway(), 0.0);  // not the time since 1970
    LeftAgo(600);
    EXPECT_NEAR(OfflineEarningsPanel::TimeAway(), 600.0, 1.0);
    // The departure was 600 seconds back, so turning the clock back 7200 puts it 6600 seconds in
    // the future. That must read as zero, not as a negative time.
    engine::WallClock::Advance(-7200);
    EXPECT_EQ(OfflineEarningsPanel::TimeAway(), 0.0);
}

TEST_F(OfflineTest, LeavingAgainBeforeAPayoutKeepsTheFirstDeparture) {
    ASSERT_TRUE(ok);
    PlayerPrefsManager::DeleteKey(PrefsKeys::kOfflineEarnings);
    OfflineEarningsPanel::CloseGame();
    engine::WallClock::Advance(300);
    // If this second call replaced the stored moment, the time away would read 0 and the first 300
    // seconds would be lost.
    OfflineEarningsPanel::CloseGame();
    EXPECT_NEAR(OfflineEarningsPanel::TimeAway(), 300.0, 1.0);
}

TEST_F(OfflineTest, TheDeveloperMenuOpensThePanelForTheTimeSetAndItsButtonsPayOnce) {
    ASSERT_TRUE(ok);
    DevMenuPanel* menu = Open<DevMenuPanel>(DevMenuPanel::kPath);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->Run("nonsense"));
    EXPECT_FALSE(menu->Run("offline:soon"));
    ASSERT_TRUE(menu->Run("offline:600"));
    h.StepFrames(2);
    OfflineEarningsPanel* panel = OfflineEarningsPanel::sOfflineEarningsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->goldCount, 12);
    EXPECT_EQ(panel->tx_Earnings->text, "12");
    // The amount for 60 seconds would be 1, but the payout below is still 12, so a repeated open
    // leaves the shown panel's amount alone.
    EXPECT_EQ(OfflineEarningsPanel::Open(60), panel);  // one panel at a time

    panel->OnClickDouble();
    Reward(false);  // declined: the panel and the departure stay
    EXPECT_EQ(OfflineEarningsPanel::sOfflineEarningsPanel(), panel);
    EXPECT_TRUE(DepartureStored());

    const int gold = Gold();
    // The first Collect settles the payout. The second tap and the ad's reward, which arrives
    // last, must add nothing, so the total is 12 and not 24 or more.
    panel->OnClickDouble();  // the ad is up while the player also taps Collect
    panel->btn_OK->onClick();
    panel->btn_OK->onClick();
    Reward(true);
    h.StepSeconds(4.0f);
    EXPECT_EQ(Gold(), gold + 12);
    EXPECT_FALSE(DepartureStored());
    EXPECT_EQ(OfflineEarningsPanel::sOfflineEarningsPanel(), nullptr);
}

TEST_F(OfflineTest, EveryDeveloperMenuEntryNamesASceneOrAnOfflineTimeThatExists) {
    ASSERT_TRUE(ok);
    DevMenuPanel* menu = Open<DevMenuPanel>(DevMenuPanel::kPath);
    ASSERT_NE(menu, nullptr);
    bool award = false;
    for (DevMenuEntry* e : menu->gameObject()->GetComponentsInChildren<DevMenuEntry>()) {
        const std::string& a = e->str_Action;
        // A match at position 0 means the action starts with the prefix. Dropping its five
        // characters turns "goto:GameScene_Award" into a lookup of Scenes/GameScene_Award.json.
        if (a.rfind("goto:", 0) == 0) {
            EXPECT_TRUE(engine::Resources::Exists("Scenes/" + a.substr(5), {".json"})) << a;
            award = award || a == "goto:GameScene_Award";
        } else {
            EXPECT_EQ(a.rfind("offline:", 0), 0u) << a;
        }
    }
    EXPECT_TRUE(award) << "the bonus round is reachable from the menu";
}

TEST_F(OfflineTest, TheDoubleAdPaysTwiceTheAmount) {
    ASSERT_TRUE(ok);
    OfflineEarningsPanel* panel = OfflineEarningsPanel::Open(600);
    ASSERT_NE(panel, nullptr);
    h.StepFrames(2);
    const int gold = Gold();
    panel->OnClickDouble();
    Reward(true);
    h.StepSeconds(4.0f);
    // Ten minutes are worth 12 here, and the completed ad pays 2 x 12.
    EXPECT_EQ(Gold(), gold + 24);
}

// A kill while the coins fly: the next start pays the promise, once; one that landed is
// not paid again.
TEST_F(OfflineTest, OfflineGoldInFlightWhenTheGameIsKilledIsPaidOnceAndTheTimeNotAgain) {
    ASSERT_TRUE(ok);
    OfflineEarningsPanel* panel = OfflineEarningsPanel::Open(600);
    ASSERT_NE(panel, nullptr);
    h.StepFrames(2);
    const int before = Gold();
    panel->OnClickOk();
    h.StepSeconds(0.1f);  // the coins are in the air
    Restart();
    ASSERT_TRUE(ok);
    EXPECT_EQ(Gold(), before + 12);
    EXPECT_FALSE(DepartureStored());
    EXPECT_EQ(OfflineEarningsPanel::TimeAway(), 0.0);
}

TEST_F(OfflineTest, TaskGoldInFlightWhenTheGameIsKilledIsPaidExactlyOnceAtTheNextStart) {
    ASSERT_TRUE(ok);
    struct Case {
        const char* what;
        float flight;  // seconds run before the kill
    } cases[] = {{"killed in flight", 0.1f}, {"killed after landing", 4.0f}};
    for (const auto& c : cases) {
        // Looked up again on each pass, because the first pass claims a step and the second has to
        // work on the chain's next one.
        TaskTemplate::Ptr due;
        for (const auto& t : TaskPanel::DueTasks())
            if (t->UnclockType == "BounsKill") due = t;
        ASSERT_TRUE(due) << c.what;
        const std::string key = due->key;
        // Adding the whole condition completes the task whatever the counter held before.
        GoodsManager::AddGoodsCount(GoodsType::UnlockCondition, "BounsKill", due->Condition,
                                    "test");
        const int before = Gold();
        TaskPanel* tasks = Open<TaskPanel>(TaskPanel::kPath);
        ASSERT_NE(tasks, nullptr);
        // Any row view will do, since ShowWeapon points it at the due task, but the panel must
        // have built at least one.
        TaskItem* row = tasks->mDic_TaskItem.begin()->second.Get();
        ASSERT_NE(row, nullptr);
        row->ShowWeapon(due);
        row->OnClickGetOn();
        const int reward = TaskTemplate::Tem(key)->RewardCount;
        h.StepSeconds(c.flight);
        Restart();
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(Gold(), before + reward) << c.what;
        EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::TaskOver, key)) << c.what;
        // Zero means nothing is still owed, whether the coins landed before the kill or the
        // restart paid them.
        EXPECT_EQ(PendingGold::PayAll(), 0) << c.what;
    }
}

}  // namespace
