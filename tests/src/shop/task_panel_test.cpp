/*
 * Plays the task list through progress, ads, claims and the end of a chain. Each chain has one
 * counter and one listed step; an ad fills the counter, and a claim pays the reward and moves the
 * chain on. Tests reach a task through Row, which needs the panel opened by OpenTasks. What is due
 * changes at the claim itself, but gold changes only when the coins land, so gold is compared
 * after stepping time.
 */
#include <gtest/gtest.h>

#include "src/shop/task_panel.h"
#include "tests/src/shop/shop_fixture.h"

namespace {

using namespace game;

class TaskPanelTest : public ::testing::Test, public shoptest::ShopFixture {
  protected:
    TaskPanel* OpenTasks() { return panel = Open<TaskPanel>(TaskPanel::kPath); }
    // The first row view showing the listed task (scrolled to it), none when it is not listed.
    TaskItem* Row(const std::string& key) {
        const auto& listed = panel->lis_TaskTemplate;
        for (size_t i = 0; i < listed.size(); ++i) {
            if (listed[i]->key != key) continue;
            // Rebinds row view 0 to entry i. A row fetched earlier is therefore the same view and
            // shows whichever task was asked for last, so tests call Row again once the list may
            // have changed.
            panel->UpdateWeaponItemInfo(0, static_cast<int>(i));
            return panel->mDic_TaskItem[0].Get();
        }
        return nullptr;
    }
    // Collects every due step of the chain, so comparing with a one-element vector also proves
    // that no second step is due.
    static std::vector<std::string> Due(const std::string& chain) {
        std::vector<std::string> out;
        for (const auto& t : TaskPanel::DueTasks())
            if (t->UnclockType == chain) out.push_back(t->key);
        return out;
    }
    static int Counter(const std::string& chain) {
        return GoodsManager::GetCount(GoodsType::UnlockCondition, chain);
    }
    TaskPanel* panel = nullptr;
};

TEST_F(TaskPanelTest, AFreshStoreListsTheFirstStepOfEveryChainAtNothing) {
    ASSERT_TRUE(ok);
    ASSERT_NE(OpenTasks(), nullptr);
    ASSERT_FALSE(panel->lis_TaskTemplate.empty());
    std::set<std::string> chains;
    for (const auto& t : panel->lis_TaskTemplate) {
        EXPECT_EQ(t->Level, 0) << t->key;
        // The set drops duplicates, so equal sizes below mean that no chain is listed twice.
        chains.insert(t->UnclockType);
    }
    EXPECT_EQ(chains.size(), panel->lis_TaskTemplate.size());  // one step per chain
    TaskItem* row = Row("BulletKill:0");
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->slider_progress->Value(), 0.0f);
    EXPECT_TRUE(row->btn_ads->gameObject()->activeSelf());
    row->btn_get->onClick();  // not complete: a tip, nothing claimed
    EXPECT_EQ(Tip(), "This task is not finished yet.");
    EXPECT_EQ(Due("BulletKill"), std::vector<std::string>{"BulletKill:0"});
}

// MoneyMaker:0 asks for 200 gold earned and pays 50.
TEST_F(TaskPanelTest, EarningsCountAnAdCompletesAndClaimingPaysAndListsTheNextStep) {
    ASSERT_TRUE(ok);
    // Taken as a baseline, since the counter need not be zero after the game has started.
    const int start = Counter("MoneyMaker");
    CurrencyManager::Add(CurrencyType::Gold, 60, "test");
    EXPECT_EQ(Counter("MoneyMaker"), start + 60);
    ASSERT_NE(OpenTasks(), nullptr);
    TaskItem* row = Row("MoneyMaker:0");
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->slider_progress->Value(), static_cast<float>(start + 60));
    EXPECT_FLOAT_EQ(row->slider_progress->MaxValue, 200.0f);

    row->OnClickAds();
    Reward(false);
    EXPECT_EQ(Counter("MoneyMaker"), start + 60);
    row->OnClickAds();
    Reward(true);
    // The ad raises the counter to the condition of 200 instead of adding 200 to the start + 60
    // already there.
    EXPECT_EQ(Counter("MoneyMaker"), 200);
    row = Row("MoneyMaker:0");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->btn_x2->gameObject()->activeSelf());

    const int gold = Gold();
    row->btn_get->onClick();
    EXPECT_EQ(Due("MoneyMaker"), std::vector<std::string>{"MoneyMaker:1"});
    // The claim resets the counter before the coins land. That order lets the 50 gold count
    // towards MoneyMaker:1; a reset after landing would wipe it.
    EXPECT_EQ(Counter("MoneyMaker"), 0);
    h.StepSeconds(4.0f);  // the coins land
    EXPECT_EQ(Gold(), gold + 50);
    EXPECT_EQ(Counter("MoneyMaker"), 50);  // the reward is itself an earning
}

TEST_F(TaskPanelTest, TheFiveFoldAdPaysFiveTimesTheReward) {
    ASSERT_TRUE(ok);
    // One kill is enough for RPGKill:0, so the row opens already complete and can be claimed
    // five-fold.
    GoodsManager::AddGoodsCount(GoodsType::UnlockCondition, "RPGKill", 1,
                                "test");  // RPGKill:0 done
    ASSERT_NE(OpenTasks(), nullptr);
    TaskItem* row = Row("RPGKill:0");
    ASSERT_NE(row, nullptr);
    const int gold = Gold();
    row->OnClickX2();
    Reward(true);
    h.StepSeconds(4.0f);
    EXPECT_EQ(Gold(), gold + 5 * 50);
    EXPECT_EQ(Due("RPGKill"), std::vector<std::string>{"RPGKill:1"});
}

// A counter the game never feeds (here FallKill) still moves by ads; after the fifth claim
// the last step stays, claimed and without buttons.
TEST_F(TaskPanelTest, AChainClaimedFiveTimesKeepsItsLastStepClaimed) {
    ASSERT_TRUE(ok);
    ASSERT_NE(OpenTasks(), nullptr);
    const int gold = Gold();
    for (int level = 0; level < 5; ++level) {
        TaskItem* row = Row("FallKill:" + std::to_string(level));
        ASSERT_NE(row, nullptr) << level;
        row->OnClickAds();
        Reward(true);
        // Fetched again so that the row shows the task with its counter filled by the ad.
        row = Row("FallKill:" + std::to_string(level));
        ASSERT_NE(row, nullptr) << level;
        row->OnClickGetOn();
        row->OnClickGetOn();  // a second tap on the same row pays nothing more
    }
    h.StepSeconds(4.0f);
    // The five rewards double from 50 to 800 and add up to 1550. A second tap that paid would push
    // the total above that.
    EXPECT_EQ(Gold(), gold + 50 + 100 + 200 + 400 + 800);
    // Claiming the fifth step leaves it due, as the chain has no later step to list, and the row
    // shows its finished mark in place of the buttons.
    EXPECT_EQ(Due("FallKill"), std::vector<std::string>{"FallKill:4"});
    TaskItem* last = Row("FallKill:4");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->go_over->activeSelf());
    EXPECT_FALSE(last->btn_get->gameObject()->activeSelf());
    EXPECT_FALSE(last->btn_ads->gameObject()->activeSelf());
    EXPECT_FALSE(last->btn_x2->gameObject()->activeSelf());
}

}  // namespace
