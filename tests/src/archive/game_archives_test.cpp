/*
 * Tests the saved player state: what the first start grants, login days, the weapon in use,
 * chapter and level counters, experience with its unlocks, and the fastest time.
 * GameArchives::Inst performs the start-up work once per run; Harness::Restart begins a new run
 * over the same stored Preferences, which is how persistence is shown. The clock is fixed so that
 * day changes are under the test's control. Configuration tables are shared by the whole process,
 * so tests that replace one reset ConfigManager at the end.
 */
#include "src/archive/game_archives.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_manager.h"
#include "src/archive/goods_manager.h"
#include "src/config/config_manager.h"
#include "src/config/weapon_template.h"
#include "tests/common/recording_analytics.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::WallClock;
using engine::testing::Harness;
using G = GoodsManager;
using Sent = testing_support::RecordingAnalytics::Sent;

class GameArchivesTest : public ::testing::Test {
  protected:
    // Thirty seconds before midnight, so that advancing by one minute crosses into the next day.
    void SetUp() override { WallClock::Set(WallClock::SecondsOf(2024, 3, 9, 23, 59, 30)); }
    void TearDown() override { WallClock::UseRealClock(); }
};

TEST_F(GameArchivesTest, TheFirstStartGrantsTheStartingState) {
    Harness h;
    testing_support::RecordingAnalytics analytics;
    GameArchives::Inst();
    EXPECT_TRUE(GameArchives::isInit());
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count, 60);
    EXPECT_EQ(GameArchives::ChapterIndex(), 1);
    EXPECT_EQ(engine::Preferences::GetInt("GA-ChapterIndex"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("GA-LevelIndex"), 1);
    EXPECT_TRUE(G::IsHaveGoods(GoodsType::Weapon, "m1911"));
    EXPECT_EQ(G::GetUseGoods(GoodsType::Weapon, ""), "m1911");
    EXPECT_EQ(GameArchives::LoginTimes(), 1);
    // Month and day are stored without leading zeros, and this exact text is the saved format.
    EXPECT_EQ(engine::Preferences::GetString("GA-LastLoginDate"), "2024-3-9");
    // Skins whose TipsChapter is below 1 are owned from the start; the others must not be.
    for (const auto& skin : GameArchives::SkinTemp())
        EXPECT_EQ(G::IsHaveGoods(GoodsType::SkinDropOut, skin->key), skin->TipsChapter < 1)
            << skin->key;
    EXPECT_TRUE(G::IsHaveGoods(GoodsType::SkinDropOut, "cowboy"));
    EXPECT_EQ(analytics.Named("LoginTimes_GameScene"),
              (std::vector<Sent>{{"LoginTimes_GameScene", "data,1"}}));
    // The starting gold goes through the normal income path, so it already counts toward the money
    // task.
    EXPECT_EQ(G::GetCount(GoodsType::UnlockCondition, "MoneyMaker"), 60);
}

TEST_F(GameArchivesTest, LoginDaysCountCalendarDaysOfTheLocalClock) {
    Harness h;
    testing_support::RecordingAnalytics analytics;
    GameArchives::Inst();
    GameArchives::Inst();  // once per run
    EXPECT_EQ(GameArchives::LoginTimes(), 1);
    h.Restart();  // same evening
    GameArchives::Inst();
    EXPECT_EQ(GameArchives::LoginTimes(), 1);
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count, 60) << "granted once";
    // 23:59:30 becomes 00:00:30 on 10 March. Only a minute has passed, but the calendar date
    // differs, and that is what counts.
    WallClock::Advance(60);  // past midnight
    h.Restart();
    GameArchives::Inst();
    EXPECT_EQ(GameArchives::LoginTimes(), 2);
    EXPECT_EQ(engine::Preferences::GetString("GA-LastLoginDate"), "2024-3-10");
    EXPECT_EQ(analytics.Named("LoginTimes_GameScene").size(), 1u) << "only the first is sent";
    // More than a year later the count still rises by just one: it counts days with a login, not
    // days elapsed.
    WallClock::Set(WallClock::SecondsOf(2025, 11, 22, 8, 0, 0));
    h.Restart();
    GameArchives::Inst();
    EXPECT_EQ(GameArchives::LoginTimes(), 3);
    EXPECT_EQ(engine::Preferences::GetString("GA-LastLoginDate"), "2025-11-22");
}

TEST_F(GameArchivesTest, AnUnknownStoredWeaponIsReplacedByTheDefault) {
    Harness h;
    GameArchives::Inst();
    // Prepares a save with an unknown weapon in use and the default one not owned, so start-up has
    // to both switch to m1911 and grant it.
    engine::Preferences::SetString("Use-Weapon", "x");
    engine::Preferences::SetInt("Count-Weapon-m1911", 0);
    h.Restart();
    LogCapture log;
    GameArchives::Inst();
    EXPECT_EQ(G::GetUseGoods(GoodsType::Weapon, ""), "m1911");
    EXPECT_TRUE(G::IsHaveGoods(GoodsType::Weapon, "m1911"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"x\""));
    // A known weapon in use is kept.
    G::AddGoods(GoodsType::Weapon, "m4a1", "x");
    G::UseGoods(GoodsType::Weapon, "m4a1");
    h.Restart();
    GameArchives::Inst();
    EXPECT_EQ(G::GetUseGoods(GoodsType::Weapon, ""), "m4a1");
}

// A weapon table without the default weapon: nothing to switch to, so no warning that
// claims to switch, and no second copy of the weapon.
TEST_F(GameArchivesTest, TheDefaultWeaponMissingFromTheTableIsNoSwitch) {
    Harness h;
    // Reads the table once, so that it is loaded and known to have rows before the empty one
    // replaces it.
    ASSERT_FALSE(WeaponTemplate::Lis().empty());
    WeaponTemplate::SetSerializeCsv("");
    ASSERT_FALSE(WeaponTemplate::Tem("m1911"));
    LogCapture log;
    GameArchives::Inst();
    EXPECT_EQ(G::GetUseGoods(GoodsType::Weapon, ""), "m1911");
    EXPECT_EQ(G::GetCount(GoodsType::Weapon, "m1911"), 1);
    EXPECT_FALSE(log.Contains("weapon in use")) << "in use: the default";
    // Brings the configured tables back for the tests that follow.
    ConfigManager::Reset();
}

TEST_F(GameArchivesTest, ChapterAndLevelCountersAdvanceAndPersist) {
    Harness h;
    GameArchives::Inst();
    GameArchives::AddChapterIndex();
    GameArchives::AddChapterIndex();
    EXPECT_EQ(GameArchives::ChapterIndex(), 3);
    GameArchives::AddLevelIndex();
    h.Restart();
    EXPECT_EQ(GameArchives::ChapterIndex(), 3);
    EXPECT_EQ(GameArchives::LevelIndex(), 2);
    EXPECT_FALSE(GameArchives::HaveNewWeapon());
    // Written straight to the store and seen by the next call, so this flag is not cached in the
    // archive.
    engine::Preferences::SetInt("HaveNewWeapon", 1);
    EXPECT_TRUE(GameArchives::HaveNewWeapon());
}

TEST_F(GameArchivesTest, ConfigurationListsAreTakenOnceAndKept) {
    Harness h;
    const auto& weapons = GameArchives::WeaponTemp();
    ASSERT_FALSE(weapons.empty());
    EXPECT_EQ(weapons, WeaponTemplate::Lis());
    // The checks below compare pointers, so they ask whether it is the same row object, not
    // whether the contents are equal.
    const auto first = weapons.front();
    ConfigManager::Reset();
    EXPECT_EQ(GameArchives::WeaponTemp().front(), first) << "not refreshed by a reset";
    EXPECT_NE(WeaponTemplate::Lis().front(), first);
    EXPECT_EQ(GameArchives::MapTemp().size(), MapTemplate::Lis().size());
    EXPECT_EQ(GameArchives::TaskTemp().size(), TaskTemplate::Lis().size());
}

// Experience over a table of three levels ending at 100, 250 and 500.
class ExperienceTest : public GameArchivesTest {
  protected:
    // The test rows go in after Initialize, so they take the place of the configured ones. Fields
    // are separated by %^% and rows by %-%. The columns are key, level, first and last experience,
    // gift icon, and a list of type,value pairs: "1,4,2,3" means type 1 with value 4 and type 2
    // with value 3.
    void SetUp() override {
        GameArchivesTest::SetUp();
        ConfigManager::Initialize();
        ExpTemplate::SetSerializeCsv(
            "e1%^%1%^%0%^%100%^%%^%%-%"
            "e2%^%2%^%100%^%250%^%gift_lock%^%1,4,2,3%-%"
            "e3%^%3%^%250%^%500%^%gift_gold%^%4,9");
    }
    void TearDown() override {
        ConfigManager::Reset();
        GameArchivesTest::TearDown();
    }
    // A member, so it exists before SetUp loads the tables and is destroyed only after TearDown.
    Harness h;
};

TEST_F(ExperienceTest, ProgressIsMeasuredWithinTheCurrentLevel) {
    // 175 lies in e2, so the progress is (175 - 100) / (250 - 100) = 0.5. 260 lies in the last
    // row, where full progress is expected and not 10/250.
    const std::pair<int, float> cases[] = {{0, 0}, {50, 0.5f}, {175, 0.5f}, {250, 1}, {260, 1}};
    for (auto [exp, progress] : cases) {
        GameArchives::PlayerExp() = exp;
        EXPECT_FLOAT_EQ(GameArchives::GetExpProgress(), progress) << exp;
    }
    GameArchives::PlayerExp() = 120;
    EXPECT_EQ(GameArchives::GetExpTemp()->key, "e2");
    GameArchives::PlayerExp() = 900;
    EXPECT_EQ(GameArchives::GetExpTemp()->key, "e3") << "past the top: the last row";
}

TEST_F(ExperienceTest, AddingExperienceCapsAndPassesLevels) {
    testing_support::RecordingAnalytics analytics;
    EXPECT_EQ(GameArchives::AddExp(50), 0) << "no level known yet";
    EXPECT_FALSE(GameArchives::PlayerExpTemp());
    // AddExp counts passed levels from this row, so it has to be set before levels can be gained.
    GameArchives::PlayerExpTemp() = GameArchives::GetExpTemp();
    EXPECT_EQ(GameArchives::AddExp(10), 0);
    // Returns the number of levels passed: from e1 to e3 is two.
    EXPECT_EQ(GameArchives::AddExp(1000), 2);
    EXPECT_EQ(GameArchives::PlayerExp(), 500) << "capped at the top";
    EXPECT_EQ(engine::Preferences::GetInt("GA-PlayerExp"), 500);
    EXPECT_EQ(GameArchives::PlayerExpTemp()->key, "e3");
    EXPECT_EQ(GameArchives::GetUpLevelExpTemp()->key, "e3");
    // The gifts of both rows passed are applied: e2 sets the lock level to 4 and the award level
    // to 3, and e3 sets the gold level to 9. Only the first two kinds send an event.
    EXPECT_EQ(engine::Preferences::GetInt("UnClock-LockLevel"), 4);
    EXPECT_EQ(engine::Preferences::GetInt("UnClock-AwardLevel"), 3);
    EXPECT_EQ(engine::Preferences::GetInt("UnClock-GoldLevel"), 9);
    EXPECT_EQ(analytics.sent, (std::vector<Sent>{{"UnlockLock_", "locklevel,4"},
                                                 {"UnlockAward_", "awardlevel,3"}}));
    // An empty key clears the pending level-up and removes its stored entry too.
    GameArchives::SetUpLevelExpTemp("");
    EXPECT_FALSE(GameArchives::GetUpLevelExpTemp());
    EXPECT_FALSE(engine::Preferences::HasKey("level_up_temp"));
}

TEST_F(ExperienceTest, UnlockPairsApplyByTypeAndSkipTheRest) {
    testing_support::RecordingAnalytics analytics;
    LogCapture log;
    GameArchives::UnclockObjectives("icon", "1");  // fewer than two parts
    // Read as the pairs 3,5 then 1,x then 2,6. Type 3 changes none of the values checked, x is
    // reported as not a number, and the last pair still takes effect, so a bad pair does not end
    // the list.
    GameArchives::UnclockObjectives("icon", "3,5,1,x,2,6");
    EXPECT_FALSE(engine::Preferences::HasKey("UnClock-LockLevel"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"x\""));
    EXPECT_EQ(engine::Preferences::GetInt("UnClock-AwardLevel"), 6);
    EXPECT_EQ(analytics.sent.size(), 1u);

    GameArchives::PlayerExp() = 120;
    GameArchives::UpdateUnclock();  // reached: e1 (no gift), e2
    EXPECT_EQ(engine::Preferences::GetInt("UnClock-LockLevel"), 4);
    // Falls from the 6 set above to 3: an unlock overwrites the stored value and does not keep the
    // larger one.
    EXPECT_EQ(engine::Preferences::GetInt("UnClock-AwardLevel"), 3);
    // At 120 experience e3 is not reached, so its gift must not be given.
    EXPECT_FALSE(engine::Preferences::HasKey("UnClock-GoldLevel"));
    EXPECT_EQ(analytics.sent.size(), 1u) << "no events when brought up to date";
}

TEST_F(ExperienceTest, AnEmptyTableIsReportedNotFatal) {
    ExpTemplate::SetSerializeCsv("");
    h.Restart();  // the archive takes its list anew
    LogCapture log;
    EXPECT_FALSE(GameArchives::GetExpTemp());
    // With no rows there is no level to pass or measure, so both calls give 0 and the log names
    // the table.
    EXPECT_EQ(GameArchives::AddExp(10), 0);
    EXPECT_EQ(GameArchives::GetExpProgress(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ExpTemplate"));
}

TEST_F(GameArchivesTest, TheFastestTimeKeepsTheShortest) {
    Harness h;
    using std::chrono::seconds;
    // The first time is accepted because there is none to beat. It is stored in units of 100
    // nanoseconds: 90 seconds make 900000000.
    EXPECT_TRUE(GameArchives::SetPlayerGameNewTime(seconds(90)));
    EXPECT_EQ(engine::Preferences::GetString("GA-PlayerFastestTime"), "900000000");
    EXPECT_FALSE(GameArchives::SetPlayerGameNewTime(seconds(95)));
    EXPECT_TRUE(GameArchives::SetPlayerGameNewTime(seconds(60)));
    EXPECT_EQ(GameArchives::PlayerFastestTime(), seconds(60));
}

TEST(MapDataCollect, GetV6JoinsPassCountsClampedAtZero) {
    MapDataCollect d;
    d.Pass = -3;
    d.ThreeStarPass = 2;
    // The negative count is written as 0, while 2 is kept as it is.
    EXPECT_EQ(d.GetV6(), "0;2");
    const UnclockData u(2, "icon", "key");
    EXPECT_EQ(u.UnclockType, 2);
    // The default type is -1, which matches none of the types used in the unlock pairs above.
    EXPECT_EQ(UnclockData().UnclockType, -1);
}

}  // namespace
}  // namespace game
