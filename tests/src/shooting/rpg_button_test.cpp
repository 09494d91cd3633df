/*
 * Plays the rocket button through its two phases inside the started game: kills collect debris
 * until a target refills three charges, and spent charges lead back to collecting. Both counts
 * live in GoodsManager under one key, and the button reacts to changes there through listeners, so
 * the tests alter the counts and then read the button. Presses go through the real UI, and ad
 * results arrive as bridge callbacks. Each test makes a single button, because a second one would
 * react to the same counts.
 */
#include "src/shooting/rpg_button.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "tests/src/app/started_game.h"

namespace game {
namespace {

constexpr std::string_view kRpg = "rpg";

// Debris and charges share the key and differ only in the goods type.
int Debris() {
    return GoodsManager::GetCount(GoodsType::WeaponDebris, kRpg);
}
int Charges() {
    return GoodsManager::GetCount(GoodsType::RewardWeapons, kRpg);
}
void Kill() {
    GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, kRpg, 1, "kill");
}

// The started game on a phone with a rewarded ad ready; the shipped rocket button on
// the main canvas of the UI root.
class RPGButtonTest : public ::testing::Test, public apptest::StartedGame {
  protected:
    RPGButtonTest() {
        EXPECT_TRUE(Start());
        // The canvas is created only if the started game has not already brought one, since the
        // paths used below must lead to a single object.
        if (!h.Find("UICanva")) h.Instantiate("UI/Prefabs/UICanva");
        // The game scene's own button would share the counts: each test makes its own.
        h.StepFrames(2);
        for (RPGButton* scenes : h.world().FindObjectsOfType<RPGButton>(true))
            engine::Destroy(scenes->gameObject());
        // The frame lets the destroyed buttons drop their listeners before a test changes any
        // count.
        h.StepFrames(1);
        // Reports a rewarded ad as available, which the offer on a press without charges needs.
        bridge->Answer("IsIncentivizedAdAvailableForTag", true);
    }
    // Adds the two hooks the player normally supplies, then steps a frame so the button is set up
    // before it is used. Tests steer the first through canThrow.
    RPGButton* Make() {
        engine::GameObject* go =
            h.Instantiate("UI/Prefabs/RPGButton", h.Find("UICanva/Canvas")->transform());
        RPGButton* b = go->GetComponent<RPGButton>();
        b->ED_CanThrowGrenade.Add([this] { return canThrow; });
        b->ED_ThrowGrenade.Add([this] { ++throws; });
        h.StepFrames(1);
        return b;
    }
    // Sends the callbacks in the order of a real ad: shown, completed or failed, hidden. Only the
    // middle one differs, so it alone decides about the reward.
    void Reward(bool earned) {
        bridge->Send("callback_didShowAdWithTag", "");
        bridge->Send(
            earned ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag", "");
        bridge->Send("callback_didHideAdWithTag", "");
        h.StepFrames(1);
    }
    bool canThrow = true;
    int throws = 0;
};

TEST_F(RPGButtonTest, TheTenthKillRefillsThreeChargesAndRaisesTheTargetForGood) {
    // Nine pieces are there before the button exists, so it must pick up the stored count and not
    // only later changes.
    GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, kRpg, 9, "test");
    RPGButton* b = Make();
    EXPECT_EQ(b->i_MaxRpg, 10);
    EXPECT_TRUE(b->go_AdsImage->activeSelf());
    EXPECT_TRUE(b->go_Rpg->activeSelf());
    EXPECT_FALSE(b->slider_bullet->gameObject()->activeSelf());
    // The tenth kill spends all the debris, fills the charges and raises the target from 10 to 50
    // in the same call, without a frame.
    Kill();
    EXPECT_EQ(Debris(), 0);
    EXPECT_EQ(Charges(), RPGButton::kMaxCharges);
    EXPECT_EQ(b->i_MaxRpg, 50);
    // The raised target is stored as a flag, so it survives this button.
    EXPECT_EQ(PlayerPrefsManager::GetInt(PrefsKeys::kIsCountMaxRpg, 0), 1);
    EXPECT_TRUE(b->slider_bullet->gameObject()->activeSelf());
    EXPECT_FALSE(b->go_Rpg->activeSelf());
    EXPECT_EQ(b->slider_bullet->Value, 3);
    // With charges held, kills no longer reach the button.
    for (int i = 0; i < 60; ++i)
        Kill();
    // 60 is more than the new target of 50, yet no refill happens and the debris simply adds up.
    EXPECT_EQ(Debris(), 60);
    EXPECT_EQ(Charges(), 3);
}

TEST_F(RPGButtonTest, SpentChargesReturnToTheDebrisPhaseWithOneListener) {
    RPGButton* b = Make();
    // Fills the charges directly, without debris, and so leaves the target at 10. The count of ten
    // kills further down relies on this.
    b->UseRpg();
    ASSERT_EQ(Charges(), 3);
    // Charges are spent one by one as the player would; the last one switches the button back to
    // collecting.
    for (int i = 0; i < 3; ++i)
        GoodsManager::ExpendGoods(GoodsType::RewardWeapons, kRpg, 1, "throw");
    EXPECT_FALSE(b->slider_bullet->gameObject()->activeSelf());
    EXPECT_TRUE(b->go_AdsImage->activeSelf());
    for (int i = 0; i < 5; ++i)
        Kill();
    // The bar climbs towards a higher count over time, so the test waits well past that before
    // reading 5.
    h.StepSeconds(20);
    EXPECT_FLOAT_EQ(b->slider_progress->Value(), 5);
    GoodsManager::ExpendGoods(GoodsType::WeaponDebris, kRpg, 5, "test");
    EXPECT_FLOAT_EQ(b->slider_progress->Value(), 0);  // a drop shows at once
    b->InitShow();                                    // again: it must not add a second listener
    b->InitShow();
    for (int i = 0; i < 9; ++i)
        Kill();
    EXPECT_EQ(Debris(), 9);  // one listener: no refill before the tenth
    EXPECT_EQ(Charges(), 0);
    Kill();
    EXPECT_EQ(Charges(), 3);
}

TEST_F(RPGButtonTest, APressThrowsOnlyWhenAllowedAndStartsTheChapterOnce) {
    RPGButton* b = Make();
    b->UseRpg();
    int starts = 0;
    b->OnTouchDownStartChapter.Add([&] { ++starts; });
    canThrow = false;
    // The tap reaches the button, so the result is true even though the throw is refused. A
    // refused press does not start the chapter either.
    EXPECT_TRUE(h.TapUI("UICanva/Canvas/RPGButton"));
    EXPECT_EQ(throws, 0);
    EXPECT_EQ(starts, 0);
    canThrow = true;
    EXPECT_TRUE(h.TapUI("UICanva/Canvas/RPGButton"));
    EXPECT_TRUE(h.TapUI("UICanva/Canvas/RPGButton"));
    EXPECT_EQ(throws, 2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Charges(), 3);  // spending is the player's
}

TEST_F(RPGButtonTest, WithoutChargesAPressOffersTheAdWhoseRewardRefills) {
    Make();
    // Drops the calls made during setup, so an ad request found below can only come from the tap.
    bridge->ClearCalls();
    EXPECT_TRUE(h.TapUI("UICanva/Canvas/RPGButton"));
    EXPECT_EQ(throws, 0);
    EXPECT_FALSE(bridge->CallsOf("ShowIncentivizedAdForTag").empty());
    // A broken-off ad gives nothing but a tip, and the next press can offer an ad again.
    Reward(false);
    EXPECT_EQ(Charges(), 0);
    engine::GameObject* tips = h.Find("UICanva/Canvas_Top/PopupTipsPanel/Text");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->GetComponent<engine::Text>()->text, "Watch the whole video to get the reward.");
    EXPECT_TRUE(h.TapUI("UICanva/Canvas/RPGButton"));
    Reward(true);
    EXPECT_EQ(Charges(), 3);
    // An ad refill leaves the flag unset, so the debris target stays at its first value.
    EXPECT_EQ(PlayerPrefsManager::GetInt(PrefsKeys::kIsCountMaxRpg, 0), 0);  // not by debris
}

TEST_F(RPGButtonTest, ADestroyedButtonLeavesNoListeners) {
    RPGButton* b = Make();
    engine::Destroy(b->gameObject());
    h.StepFrames(1);
    EXPECT_FALSE(GoodsManager::HasCallbacks(GoodsManager::EventKey(GoodsType::WeaponDebris, kRpg)));
    // Twelve kills pass the first target of ten, so a surviving listener would have refilled the
    // charges.
    for (int i = 0; i < 12; ++i)
        Kill();
    EXPECT_EQ(Charges(), 0);
}

}  // namespace
}  // namespace game
