/*
 * Checks typed reads and writes on top of the preference store, then the time stamps, cooldowns
 * and encrypted texts built on them, and last the key names. Longs and doubles are stored as text,
 * so much of the work lies in exact round trips and in what happens when text does not parse. The
 * fixture sets the clock to a fixed moment and tests move it with Advance, so no test waits for
 * real time.
 */
#include "src/archive/player_prefs_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/store/preferences.h"
#include "src/archive/encrypt_settings.h"
#include "src/archive/prefs_keys.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::WallClock;
using P = PlayerPrefsManager;

class PlayerPrefsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(LogLevel::Error, false);
        WallClock::Set(WallClock::SecondsOf(2024, 6, 1, 12, 0, 0));
    }
    // The clock override is static and would otherwise carry over into whichever test runs next in
    // the process.
    void TearDown() override { WallClock::UseRealClock(); }
    testing_support::TempDataFolder folder;
};

TEST_F(PlayerPrefsManagerTest, ReadsFollowTheirDefaultRules) {
    P::SetInt("one", 1);
    // A bool read accepts only the int 1. The int 2 and the text "1" both read as false.
    P::SetInt("two", 2);
    P::SetString("text one", "1");
    // This is -(2^53 + 1), which a double cannot hold. Parsing by way of a double would change the
    // last digit.
    P::SetString("digits", "-9007199254740993");
    P::SetString("empty", "");
    P::SetBool("yes", true);
    P::SetBool("no", false);

    EXPECT_EQ(P::GetInt("missing"), 0);
    EXPECT_EQ(P::GetInt("missing", 7), 7);
    EXPECT_EQ(P::GetString("missing"), "");
    EXPECT_EQ(P::GetString("missing", "d"), "d");
    struct BoolCase {
        const char* key;
        bool expected;
    };
    for (auto [key, expected] :
         {BoolCase{"one", true}, BoolCase{"two", false}, BoolCase{"text one", false},
          BoolCase{"missing", false}, BoolCase{"yes", true}, BoolCase{"no", false}})
        EXPECT_EQ(P::GetBool(key), expected) << key;
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(engine::Preferences::GetInt("no", -1), 0) << "false is stored as 0";

    EXPECT_EQ(P::GetLong("digits"), -9007199254740993LL);
    EXPECT_EQ(P::GetLong("missing", 5), 5);
    EXPECT_EQ(P::GetDouble("missing", 2.5), 2.5);
    EXPECT_EQ(P::GetDouble("empty", 2.5), 0.0) << "an empty text reads as 0";
}

TEST_F(PlayerPrefsManagerTest, TextThatDoesNotParseIsNamedAndGivesTheDefault) {
    P::SetString("gold", "12abc");
    P::SetString("blank", "");
    LogCapture log;
    EXPECT_EQ(P::GetLong("gold", 3), 3);
    EXPECT_EQ(P::GetDouble("gold", 4), 4);
    // Empty text differs by type: as a long it fails to parse, logs and gives the default, while
    // GetDouble reads it as 0.
    EXPECT_EQ(P::GetLong("blank", 6), 6);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"gold\" holds \"12abc\""));
    EXPECT_EQ(P::StringToDouble("x1"), 0);
    // Three failed reads plus the direct StringToDouble call, one error each.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST_F(PlayerPrefsManagerTest, DoublesAndLongsRoundTripThroughText) {
    // 0.1 and 1/3 have no exact binary form, and the last two values are the extremes of the
    // range; text with too few digits would not bring them back.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             1718000000.123456,
                             1e300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        P::SetDouble("d", v);
        const double back = P::GetDouble("d");
        EXPECT_EQ(back, v) << P::GetString("d");
        // -0.0 compares equal to 0.0, so the line above cannot notice a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // The text is the short form that still reads back the same, with no tail of digits and, for
    // 60, no decimal point.
    EXPECT_EQ(P::DoubleToString(0.1), "0.1");
    EXPECT_EQ(P::DoubleToString(60), "60");
    EXPECT_EQ(P::StringToDouble(""), 0);
    P::SetLong("ticks", std::numeric_limits<int64_t>::max());
    EXPECT_EQ(P::GetString("ticks"), "9223372036854775807");
    EXPECT_EQ(P::GetLong("ticks"), std::numeric_limits<int64_t>::max());
}

TEST_F(PlayerPrefsManagerTest, ActionTimesMeasureFromTheLocalClock) {
    P::SetActionTime("GameTime");
    WallClock::Advance(12.26);
    // The second argument is the number of decimals: 12.26 seconds gives 12.3 with one and 12 with
    // none.
    EXPECT_DOUBLE_EQ(P::GetActionTime("GameTime", 1), 12.3);
    EXPECT_DOUBLE_EQ(P::GetActionTime("GameTime", 0), 12);
    EXPECT_TRUE(P::HasTimeKey("GameTime"));
    EXPECT_FALSE(P::HasTimeKey("OfflineEarnings"));
    // A missing stamp reads as 1970: every caller takes it as a very long time.
    EXPECT_DOUBLE_EQ(P::GetActionTime("OfflineEarnings", 0),
                     std::nearbyint(WallClock::LocalSeconds()));
}

TEST_F(PlayerPrefsManagerTest, CooldownsCountDownToZeroAndExtend) {
    P::SetRemainingTime("TapticImpact", 30);
    WallClock::Advance(10.4);
    // 30 - 10.4 = 19.6 seconds are left.
    EXPECT_DOUBLE_EQ(P::GetRemainingTime("TapticImpact", 1), 19.6);
    EXPECT_TRUE(P::IsRemainingTimeing("TapticImpact", 5));
    // Extending keeps the remaining whole seconds (20) and adds the new length.
    P::AddRemainingTime("TapticImpact", 10);
    // 19.6 was rounded to 20 before the 10 was added, so this is 30 and not 29.6.
    EXPECT_DOUBLE_EQ(P::GetRemainingTime("TapticImpact", 3), 30);
    // 45 seconds pass against 30 remaining, which would be -15 without the stop at zero.
    WallClock::Advance(45);
    EXPECT_EQ(P::GetRemainingTime("TapticImpact", 3), 0) << "never negative";
    EXPECT_FALSE(P::IsRemainingTimeing("TapticImpact", 3));

    // A key that was never set counts as a cooldown that is over.
    EXPECT_FALSE(P::IsRemainingTimeing("RewardVideo", 0));
    P::AddRemainingTime("RewardVideo", 30);
    EXPECT_DOUBLE_EQ(P::GetRemainingTime("RewardVideo", 2), 30) << "a missing key starts one";
    P::SetRemainingTime("short", 0.03);
    // The decimals take part in the decision: 0.03 is above zero at five places, yet becomes 0 at
    // none.
    EXPECT_TRUE(P::IsRemainingTimeing("short", 5));
    EXPECT_FALSE(P::IsRemainingTimeing("short", 0)) << "rounded to 0 decimals it is over";
}

TEST_F(PlayerPrefsManagerTest, ValuesSurviveAReopenedStore) {
    P::SetInt("GA-ChapterIndex", 4);
    P::SetDouble("OfflineEarnings", 1718000000.5);
    EXPECT_TRUE(P::Save());
    // Closing the store makes the reads below come from the file and not from memory.
    engine::Preferences::Close();
    EXPECT_EQ(P::GetInt("GA-ChapterIndex"), 4);
    EXPECT_EQ(P::GetDouble("OfflineEarnings"), 1718000000.5);
    P::DeleteKey("GA-ChapterIndex");
    EXPECT_FALSE(P::HasKey("GA-ChapterIndex"));
    P::DeleteAll();
    EXPECT_FALSE(P::HasKey("OfflineEarnings"));
}

TEST_F(PlayerPrefsManagerTest, DesFormsUseTheDefaultKey) {
    EncryptSettings s;
    // Eight characters, because DES takes a key of 8 bytes.
    s.DESKey = "8bytekey";
    EncryptSettings::Override(s);
    const std::string sealed = P::encrypt("secret", "gold=60");
    EXPECT_FALSE(P::HasKey("secret")) << "encrypt does not store";
    P::SetString("secret", sealed);
    // Decrypt takes the name of a key and reads the sealed text from the store itself, so the
    // caller has to store it first.
    EXPECT_EQ(P::decrypt("secret"), "gold=60");
    // Drops the override, which is shared by the whole process.
    EncryptSettings::Reload();
}

// These texts are the names under which progress lies in the store. They are built from enum
// member names, so renaming a member would leave existing saves under a key that is no longer
// read.
TEST(PrefsKeys, KeysAreBuiltFromMemberNames) {
    EXPECT_EQ(PrefsKeys::Count(GoodsType::Weapon, "m1911"), "Count-Weapon-m1911");
    EXPECT_EQ(PrefsKeys::Count(GoodsType::UnlockCondition, "MoneyMaker"),
              "Count-UnlockCondition-MoneyMaker");
    EXPECT_EQ(PrefsKeys::Use(GoodsType::Skin), "Use-Skin");
    EXPECT_EQ(PrefsKeys::Sign(GoodsType::SceneStyle, SignActionType::NowSceneStyle),
              "Sign-SceneStyle-NowSceneStyle");
    EXPECT_EQ(PrefsKeys::Sign(GoodsType::Weapon, SignActionType::WeaponTry),
              "Sign-Weapon-WeaponTry");
    EXPECT_EQ(PrefsKeys::Currency(CurrencyType::Gold), "Currency_Gold");
    EXPECT_EQ(PrefsKeys::Currency(CurrencyType::Star), "Currency_Star");
    EXPECT_EQ(PrefsKeys::AnalyticsOnce("LoginTimes", "Install"), "LoginTimes-Install");
    EXPECT_EQ(PrefsKeys::RewardVideoCD("SkinPanel"), "RewardVideoCD_SkinPanel");
    EXPECT_EQ(EnumName(GoodsType::SkinDropOut), "SkinDropOut");
    // A value with no named member gives empty text.
    EXPECT_EQ(EnumName(static_cast<GoodsType>(12)), "");
    // Size and position are both fixed here, so adding or moving a table entry means updating
    // these two lines.
    EXPECT_EQ(PrefsKeys::Table().size(), 35u);
    EXPECT_EQ(PrefsKeys::Table()[4].key, "GA_Gold_0");
}

}  // namespace
}  // namespace game
