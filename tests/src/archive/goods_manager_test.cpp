/*
 * Drives the static GoodsManager through gains, spending, selection, markers and change callbacks,
 * with a temporary data folder and an analytics recorder standing by. Tests act through the
 * manager and then often read the raw Preferences key, so key texts such as Count-Weapon-uzi are
 * fixed here too. A change to an item's count stores the number, runs the callbacks registered for
 * that item and, for a first gain or a spend, sends one analytics event. Callbacks sit in static
 * state that outlives a test object, which is why the fixture clears them on both sides of a test.
 */
#include "src/archive/goods_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "tests/common/recording_analytics.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using G = GoodsManager;

class GoodsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(LogLevel::Error, false);
        G::CleanAllEvent();
    }
    // Tests register lambdas that capture their locals by reference. Those locals are gone once
    // the test body returns, so a callback left behind would write to dead stack memory on the
    // next change of its item.
    void TearDown() override { G::CleanAllEvent(); }
    testing_support::TempDataFolder folder;
    testing_support::RecordingAnalytics analytics;
};

TEST_F(GoodsManagerTest, AddingOwnsOnceAndCountingAddsOnTop) {
    EXPECT_FALSE(G::IsHaveGoods(GoodsType::Weapon, "uzi"));
    G::AddGoods(GoodsType::Weapon, "uzi", "shop");
    EXPECT_EQ(G::GetCount(GoodsType::Weapon, "uzi"), 1);
    G::AddGoods(GoodsType::Weapon, "uzi", "shop");
    EXPECT_EQ(G::GetCount(GoodsType::Weapon, "uzi"), 1) << "an owned item stays at 1";
    // Counting adds to what is there, 1 + 2 = 3, and returns the new total; AddGoods above left
    // the same item at 1.
    EXPECT_EQ(G::AddGoodsCount(GoodsType::Weapon, "uzi", 2, "x"), 3);
    EXPECT_EQ(engine::Preferences::GetInt("Count-Weapon-uzi"), 3);
    // Only the first gain is reported; counting is not.
    EXPECT_EQ(analytics.sent, (std::vector<testing_support::RecordingAnalytics::Sent>{
                                  {"Count-Weapon_", "key,uzi,from,shop,count,1"}}));
}

TEST_F(GoodsManagerTest, SpendingStopsAtTheQuantityAndReportsWhatIsLeft) {
    G::AddGoodsCount(GoodsType::RewardWeapons, "rpg", 2, "kills");
    EXPECT_FALSE(G::ExpendGoods(GoodsType::RewardWeapons, "rpg", 3, "hud"));
    EXPECT_EQ(G::GetCount(GoodsType::RewardWeapons, "rpg"), 2) << "refused silently";
    EXPECT_TRUE(analytics.sent.empty());
    // Spending the exact quantity is allowed: 2 - 2 leaves 0, and the event carries that remainder
    // as its count.
    EXPECT_TRUE(G::ExpendGoods(GoodsType::RewardWeapons, "rpg", 2, "hud"));
    EXPECT_EQ(G::GetCount(GoodsType::RewardWeapons, "rpg"), 0);
    EXPECT_FALSE(G::IsHaveGoods(GoodsType::RewardWeapons, "rpg"));
    ASSERT_EQ(analytics.sent.size(), 1u);
    EXPECT_EQ(analytics.sent[0].name, "Expend-RewardWeapons_");
    EXPECT_EQ(analytics.sent[0].flat, "key,rpg,from,hud,count,0");
    // Counting has no lower bound; zero and below are not owned.
    EXPECT_EQ(G::AddGoodsCount(GoodsType::RewardWeapons, "rpg", -4, "x"), -4);
    EXPECT_FALSE(G::IsHaveGoods(GoodsType::RewardWeapons, "rpg"));
    // A first gain sets the count to 1 instead of adding 1. From -4 an addition would end at -3,
    // which is still not owned.
    G::AddGoods(GoodsType::RewardWeapons, "rpg", "again");
    EXPECT_EQ(G::GetCount(GoodsType::RewardWeapons, "rpg"), 1);
}

TEST_F(GoodsManagerTest, OnlyOwnedItemsCanBeSelected) {
    // The second argument is only a fallback for when nothing is selected; m1911 comes back
    // although it was never added.
    EXPECT_EQ(G::GetUseGoods(GoodsType::Weapon, "m1911"), "m1911");
    G::AddGoods(GoodsType::Weapon, "m4a1", "x");
    EXPECT_TRUE(G::UseGoods(GoodsType::Weapon, "m4a1"));
    EXPECT_FALSE(G::UseGoods(GoodsType::Weapon, "awp"));
    // The fallback differs from the expected item on purpose, so this passes only if the stored
    // selection was read.
    EXPECT_EQ(G::GetUseGoods(GoodsType::Weapon, "m1911"), "m4a1") << "the old selection stays";
    EXPECT_EQ(engine::Preferences::GetString("Use-Weapon"), "m4a1");
}

TEST_F(GoodsManagerTest, MarkersReadAsTextOrInt) {
    // The type of the default picks the overload: an int default reads the marker as an int, a
    // text default reads it as text.
    EXPECT_EQ(G::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0), 0);
    G::SignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 2);
    EXPECT_EQ(G::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0), 2);
    EXPECT_EQ(engine::Preferences::GetInt("Sign-SceneStyle-NowSceneStyle"), 2);
    EXPECT_EQ(G::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, ""), "");
    G::SignGoods(GoodsType::Weapon, SignActionType::WeaponTry, "awp");
    EXPECT_EQ(G::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, ""), "awp");
    EXPECT_EQ(G::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, -1), -1)
        << "a text marker read as an int gives the default";
}

// Target for the object-and-method form of AddCallback, which hands out no token here and is
// removed by naming the same pair again.
struct Listener {
    int calls = 0;
    void OnRpg() { ++calls; }
};

TEST_F(GoodsManagerTest, CallbacksRunAfterEveryChangeOfTheirItem) {
    int rpg = 0, other = 0;
    const auto token = G::AddCallback(GoodsType::RewardWeapons, "rpg", [&] { ++rpg; });
    G::AddCallback(GoodsType::RewardWeapons, "grenade", [&] { ++other; });
    Listener listener;
    G::AddCallback(GoodsType::RewardWeapons, "rpg", &listener, &Listener::OnRpg);

    G::AddGoods(GoodsType::RewardWeapons, "rpg", "x");  // first gain
    G::AddGoods(GoodsType::RewardWeapons, "rpg", "x");  // owned: nothing
    G::AddGoodsCount(GoodsType::RewardWeapons, "rpg", 2, "x");
    // The count runs 1, 1, 3, 2 and then stays at 2, because 9 is more than is left. Three of the
    // five calls change it, hence the three runs expected below.
    G::ExpendGoods(GoodsType::RewardWeapons, "rpg", 1, "x");
    G::ExpendGoods(GoodsType::RewardWeapons, "rpg", 9, "x");  // refused: nothing
    EXPECT_EQ(rpg, 3);
    EXPECT_EQ(listener.calls, 3);
    EXPECT_EQ(other, 0);

    EXPECT_TRUE(G::RemoveCallback(GoodsType::RewardWeapons, "rpg", token));
    EXPECT_TRUE(G::RemoveCallback(GoodsType::RewardWeapons, "rpg", &listener, &Listener::OnRpg));
    // The key's chain held two entries, one by token and one by object and method. Only after both
    // are removed does the key itself disappear.
    EXPECT_FALSE(G::HasCallbacks("Count-RewardWeapons-rpg")) << "an empty chain goes";
    EXPECT_FALSE(G::RemoveCallback(GoodsType::RewardWeapons, "rpg", token));
    G::AddGoodsCount(GoodsType::RewardWeapons, "rpg", 1, "x");
    EXPECT_EQ(rpg, 3);

    // The grenade callback was never removed singly, so its chain is still present until this
    // call.
    G::CleanAllEvent();
    EXPECT_FALSE(G::HasCallbacks("Count-RewardWeapons-grenade"));
}

TEST_F(GoodsManagerTest, AFailingCallbackIsLoggedAndTheChangeStillHappens) {
    G::AddCallback(GoodsType::Skin, "crown", [] { throw std::runtime_error("panel gone"); });
    // The capture has to exist before AddGoods, since the callback throws inside that call.
    LogCapture log;
    G::AddGoods(GoodsType::Skin, "crown", "drop");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "回调异常"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "panel gone"));
    EXPECT_EQ(G::GetCount(GoodsType::Skin, "crown"), 1);
    EXPECT_EQ(analytics.Named("Count-Skin_").size(), 1u) << "the event still goes out";
}

TEST_F(GoodsManagerTest, ACallbackMayRemoveItselfWhileRunning) {
    int calls = 0;
    // Declared ahead of the lambda and captured by reference, because AddCallback returns the
    // token only after the lambda has been built.
    G::Token token = 0;
    token = G::AddCallback(GoodsType::WeaponDebris, "rpg", [&] {
        ++calls;
        G::RemoveCallback(GoodsType::WeaponDebris, "rpg", token);
    });
    G::AddGoodsCount(GoodsType::WeaponDebris, "rpg", 1, "kill");
    // The first change ran the callback, which took itself out of the chain being walked. This
    // second change finds no callback, so calls stays at 1.
    G::AddGoodsCount(GoodsType::WeaponDebris, "rpg", 1, "kill");
    EXPECT_EQ(calls, 1);
}

TEST_F(GoodsManagerTest, CountsAreInTheStoreAtOnce) {
    G::AddGoods(GoodsType::Skin, "viking", "x");
    // No Save call comes before the close, so the count has to reach the store through AddGoods
    // alone.
    engine::Preferences::Close();  // a restart reads them back
    EXPECT_TRUE(G::IsHaveGoods(GoodsType::Skin, "viking"));
}

}  // namespace
}  // namespace game
