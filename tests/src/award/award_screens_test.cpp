// The bonus round's two screens: the countdown of the in-play screen, and the result's
// count-up, skip, ad multiple and payout through the coin flight.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_manager.h"
#include "src/award/award_game_panel.h"
#include "src/award/award_gold.h"
#include "src/award/award_win_panel.h"
#include "src/ui/panel_manager.h"

namespace game {
namespace {

// Runs the bonus round's two panels on the real UI canvas without the round around them. Game and
// Result create a panel and set its input in the creation callback, before the first frame is
// stepped, and count its closing event in timeEnds or paidCalls. The tests then click, press keys
// or let time pass, and compare the labels, the gold owned and the gold AwardGold still holds as
// pending. Payment normally waits for the coin flight, so those tests step until paidCalls rises
// before they look at the gold.
class AwardScreens : public ::testing::Test {
  protected:
    AwardScreens() {
        engine::Preferences::Close();
        h.NewScene();
        h.Instantiate("UI/Prefabs/UICanva");
    }
    ~AwardScreens() override { engine::Preferences::Close(); }

    engine::Transform* Canvas() { return h.Find("UICanva/Canvas")->transform(); }
    int Gold() { return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count; }

    AwardGamePanel* Game(float seconds) {
        auto* p = PanelManager::Instance()->Create<AwardGamePanel>(
            "UI/Prefabs/AwardGamePanel", Canvas(),
            ED_1Param<AwardGamePanel*>([this, seconds](AwardGamePanel* g) {
                g->f_GameTime = seconds;
                g->ED_OnTimeEnd.Add([this] { ++timeEnds; });
            }));
        h.StepFrames(1);
        return p;
    }
    AwardWinPanel* Result(int score) {
        auto* p = PanelManager::Instance()->Create<AwardWinPanel>(
            "UI/Prefabs/AwardWinPanel", Canvas(),
            ED_1Param<AwardWinPanel*>([this, score](AwardWinPanel* w) {
                w->i_score = score;
                w->ED_OnPaid = ED_Void([this] { ++paidCalls; });
            }));
        h.StepFrames(1);
        return p;
    }
    // Reads the number behind the label's fixed text, which is the panel's own score string.
    // std::stoi throws if no number follows it.
    int ShownScore(AwardWinPanel* p) {
        return std::stoi(p->tx_score->text.substr(p->score.size()));
    }

    engine::testing::Harness h;
    int timeEnds = 0;
    int paidCalls = 0;
};

TEST(AwardGamePanelTime, TheTimeTextShowsWholeSecondsCutDown) {
    // Seconds are cut, not rounded: 9.99 shows 9, and 0.4 shows 0 although time is left. Time
    // below zero is held at 0.
    const std::pair<float, int> cases[] = {{30, 30},  {10.0f, 10}, {9.99f, 9},
                                           {0.4f, 0}, {0, 0},      {-1, 0}};
    for (const auto& [left, shown] : cases)
        EXPECT_EQ(AwardGamePanel::ShownSeconds(left), shown) << left;
}

TEST_F(AwardScreens, TheCountdownTurnsItsColourOnceInTheLastTenAndEndsOnce) {
    AwardGamePanel* p = Game(12);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->img_a && p->img_b && p->tx_time && p->slider_time);
    const engine::Color before = p->img_a->color;
    // 12 - 1.5 leaves 10.5 s, shown as 10 and still in the old colour.
    h.StepSeconds(1.5f);
    EXPECT_EQ(p->tx_time->text, "10");
    EXPECT_EQ(p->img_a->color, before);
    // 9.9 s are left: the text drops to 9, the colour turns, and the slider holds the exact
    // seconds, not the cut ones.
    h.StepSeconds(0.6f);
    EXPECT_EQ(p->tx_time->text, "9");
    EXPECT_EQ(p->img_a->color, p->c_last_time);
    EXPECT_EQ(p->img_b->color, p->c_last_time);
    EXPECT_NEAR(p->slider_time->Value(), 9.9f, 0.1f);
    // Once: a colour set afterwards is left alone.
    p->img_a->color = before;
    h.StepSeconds(1.0f);
    EXPECT_EQ(p->img_a->color, before);
    EXPECT_EQ(timeEnds, 0);
    // 11 of the 12 s and a little more have to pass for the end; by now 12.1 s have gone by, just
    // over the full time.
    h.StepSeconds(9.0f);
    EXPECT_EQ(p->tx_time->text, "0");
    EXPECT_EQ(timeEnds, 1);
    h.StepSeconds(1.0f);
    EXPECT_EQ(timeEnds, 1);
}

TEST_F(AwardScreens, TheBackKeyLeavesTheRoundAndCollectsTheResult) {
    AwardGamePanel* game = Game(30);
    int outs = 0;
    game->ED_OnClickOut.Add([&outs] { ++outs; });
    h.StepSeconds(0.5f);
    h.PressKey("escape");
    EXPECT_EQ(outs, 1);
    // Taken away before the result opens, so the second key press can reach only the result panel.
    game->DirectDestroy();
    h.StepFrames(1);

    AwardWinPanel* result = Result(100);
    const int gold = Gold();
    h.StepSeconds(0.5f);
    h.PressKey("escape");
    EXPECT_TRUE(result->b_Next);
    ASSERT_TRUE(h.StepUntil([&] { return paidCalls > 0; }, 10.0f));
    EXPECT_EQ(Gold(), gold + 150);
}

TEST_F(AwardScreens, TheScoreLabelShowsTheRunningScore) {
    AwardGamePanel* p = Game(30);
    EXPECT_EQ(p->tx_score->text, "Score: 0");
    p->UpdateScore(35);
    EXPECT_EQ(p->tx_score->text, "Score: 35");
}

// score -> gold paid and coins flown, without and with the ad.
TEST_F(AwardScreens, CollectingPaysTheRuleOnceAfterTheCoinsLand) {
    struct Case {
        int score;
        bool ad;
        int gold, coins;
    };
    // Gold is one and a half times the score, cut down, and the ad multiplies that by five
    // afterwards: 7 gives 10.5, cut to 10, and 50 with the ad, not 52. A coin flies for each full
    // ten gold, so 4 gold fly none and 20 fly two.
    const Case cases[] = {{0, false, 0, 0},     {7, false, 10, 1}, {7, true, 50, 5},
                          {3, false, 4, 0},     {3, true, 20, 2},  {100, false, 150, 15},
                          {100, true, 750, 75}, {1, true, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + (c.ad ? " with the ad" : ""));
        paidCalls = 0;
        AwardGold::Stage(AwardGold::Gold(c.score));  // as the round leaves it
        const int gold = Gold();
        AwardWinPanel* p = Result(c.score);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->i_gold, AwardGold::Gold(c.score));
        if (c.ad)
            p->CallbackAdsGetDoubleGold(true);
        else
            p->OnClickNext();
        // With the ad, i_gold has been multiplied by now: a score of 7 holds 50 here and gives 5
        // coins.
        EXPECT_EQ(AwardGold::Coins(p->i_gold), c.coins);
        if (c.coins == 0) {
            // Too little for a coin: paid at once, nothing to wait for.
            EXPECT_EQ(Gold(), gold + c.gold);
            EXPECT_EQ(paidCalls, 1);
        } else {
            // While the coins fly the gold is not yet added and stays pending, so a round stopped
            // at this moment still has its debt stored.
            EXPECT_EQ(Gold(), gold);
            EXPECT_TRUE(AwardGold::HasPending());
            ASSERT_TRUE(h.StepUntil([&] { return paidCalls > 0; }, 10.0f));
            EXPECT_EQ(Gold(), gold + c.gold);
        }
        EXPECT_FALSE(AwardGold::HasPending());
        // A second click and a late ad result must both do nothing. The 3 s that follow give a
        // wrongly started second flight time to land and show up.
        p->OnClickNext();
        p->CallbackAdsGetDoubleGold(true);
        h.StepSeconds(3.0f);
        EXPECT_EQ(Gold(), gold + c.gold);
        EXPECT_EQ(paidCalls, 1);
        p->DirectDestroy();
        h.StepFrames(1);
    }
}

TEST_F(AwardScreens, SkippingShowsTheFinalNumbersAndStillPaysInFull) {
    AwardWinPanel* p = Result(7);
    h.StepSeconds(1.0f);  // counting up
    ASSERT_TRUE(p->btn_ff->gameObject()->activeSelf());
    p->OnClickFF();
    EXPECT_EQ(p->tx_gold->text, "+10");
    // The final state of the score label is 0, not 7, because the score drains away while the gold
    // fills.
    EXPECT_EQ(p->tx_score->text, p->score + "0");
    EXPECT_FALSE(p->btn_ff->gameObject()->activeSelf());
    // Together with the second before the skip this outlasts the whole count, which takes at most
    // about 6.8 s in the count-up test, so a count still running would have changed the text.
    h.StepSeconds(7.0f);  // no count runs on
    EXPECT_EQ(p->tx_gold->text, "+10");
    const int gold = Gold();
    p->OnClickNext();
    ASSERT_TRUE(h.StepUntil([&] { return paidCalls > 0; }, 10.0f));
    EXPECT_EQ(Gold(), gold + 10);
}

TEST_F(AwardScreens, TheScoreCountsUpThenDrainsFromItselfAsTheGoldFills) {
    AwardWinPanel* p = Result(100);  // 150 gold
    // Waits for the count-up of the score to finish, with 0.1 s to spare; the gold must not have
    // started yet.
    h.StepSeconds(0.4f + 3.0f + 0.1f);
    EXPECT_EQ(ShownScore(p), 100);
    EXPECT_EQ(p->tx_gold->text, "+0");
    // Keeps the largest score seen in any frame, to catch a drain that starts from more than the
    // score itself.
    int highest = 0;
    for (int i = 0; i < 200; ++i) {
        h.StepFrames(1);
        highest = std::max(highest, ShownScore(p));
    }
    EXPECT_LE(highest, 100);
    EXPECT_EQ(ShownScore(p), 0);
    EXPECT_EQ(p->tx_gold->text, "+150");
    EXPECT_FALSE(p->btn_ff->gameObject()->activeSelf());
}

TEST_F(AwardScreens, AFailedAdLeavesTheScreenAsItWas) {
    AwardGold::Stage(AwardGold::Gold(7));
    AwardWinPanel* p = Result(7);
    const int gold = Gold();
    p->CallbackAdsGetDoubleGold(false);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(p->b_Next);
    // 7 gives 10 gold; a failed ad must leave both this and the pending amount unmultiplied.
    EXPECT_EQ(p->i_gold, 10);
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(AwardGold::Pending(), 10);
    EXPECT_NE(h.Find("UICanva/Canvas_Top/TipsParent"), nullptr);
}

TEST_F(AwardScreens, WithNoCoinFlightTheGoldIsPaidAtOnce) {
    // Only the top canvas goes; the panel itself is created under UICanva/Canvas and is not
    // affected.
    engine::Destroy(h.Find("UICanva/Canvas_Top"));
    h.StepFrames(1);
    AwardWinPanel* p = Result(100);
    const int gold = Gold();
    p->OnClickNext();
    // No frame is stepped after the click, so the payment has to happen inside OnClickNext.
    EXPECT_EQ(Gold(), gold + 150);
    EXPECT_EQ(paidCalls, 1);
}

}  // namespace
}  // namespace game
