/*
 * Follows analytics events from the manager to the platform behind it. Most tests let a recording
 * platform catch the sent names and flattened parameters, next to a temporary data folder that
 * holds the preferences and logs. One test swaps in the desktop platform and reads back the
 * console lines and the daily file it writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "src/archive/currency_type.h"
#include "src/archive/player_prefs_manager.h"
#include "src/platform/analytics_manager.h"
#include "src/platform/analytics_platform.h"
#include "src/platform/desktop_analytics.h"
#include "tests/common/recording_analytics.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::WallClock;

class AnalyticsTest : public ::testing::Test {
  protected:
    // Limits the console to errors; a LogCapture still sees the info lines.
    void SetUp() override { engine::Log::SetConsoleLevel(LogLevel::Error, false); }
    // Declared before the platform, so it is made first and removed last.
    testing_support::TempDataFolder folder;
    testing_support::RecordingAnalytics platform;
};

// The underscore is added even when no event part is given, hence "rewardedVideo_".
// EngineAnalyticsCustom takes its name as it is. A send without parameters arrives as nullopt, not
// as empty text.
TEST_F(AnalyticsTest, NamesJoinPrefixAndEventWithAnUnderscore) {
    AnalyticsManager::Send("chapter", "start", AnalyticsParams{{"chapter", 7}}, false);
    AnalyticsManager::Send("rewardedVideo", AnalyticsParams{{"adsKey", "skin"}}, false);
    AnalyticsManager::Send("click", "reset", false);
    AnalyticsManager::EngineAnalyticsCustom("ShowMoreGame", {{"Name", "Tanks"}});
    using S = testing_support::RecordingAnalytics::Sent;
    EXPECT_EQ(platform.sent, (std::vector<S>{{"chapter_start", "chapter,7"},
                                             {"rewardedVideo_", "adsKey,skin"},
                                             {"click_reset", std::nullopt},
                                             {"ShowMoreGame", "Name,Tanks"}}));
    EXPECT_EQ(platform.engineService, (std::vector<std::string>{"chapter_start", "rewardedVideo_",
                                                                "click_reset", "ShowMoreGame"}))
        << "the engine's service hears every event first";
}

// The send-once marker is a saved preference named prefix, '-', event, while the event itself is
// joined with '_'. Of the first four sends three go out: Install once and OpenGame twice, because
// without the flag no marker is written or looked at.
TEST_F(AnalyticsTest, ASendOnceEventGoesOutOnlyTheFirstTime) {
    const AnalyticsParams p{{"data", "install"}, {"level_count", 3}, {"ads_type", 3}};
    AnalyticsManager::Send("LoginTimes", "Install", p, true);
    EXPECT_EQ(PlayerPrefsManager::GetInt("LoginTimes-Install"), 1) << "the marker uses '-'";
    AnalyticsManager::Send("LoginTimes", "Install", p, true);
    AnalyticsManager::Send("LoginTimes", "OpenGame", p, false);
    AnalyticsManager::Send("LoginTimes", "OpenGame", p, false);
    ASSERT_EQ(platform.sent.size(), 3u);
    EXPECT_EQ(platform.sent[0].name, "LoginTimes_Install");
    EXPECT_EQ(platform.sent[1].name, "LoginTimes_OpenGame");
    EXPECT_FALSE(PlayerPrefsManager::HasKey("LoginTimes-OpenGame"));

    // A marker set before (as by an earlier run) holds the event back.
    PlayerPrefsManager::SetInt("LoginTimes-GameScene", 1);
    AnalyticsManager::Send("LoginTimes", "GameScene", AnalyticsParams{{"data", "2"}}, true);
    EXPECT_EQ(platform.sent.size(), 3u);
}

TEST_F(AnalyticsTest, TheFlatTextJoinsEntriesInOrderWithoutEscaping) {
    const AnalyticsParams p{{"chapter", 7}, {"event", "win"}};
    EXPECT_EQ(FlattenAnalyticsParams(&p), "chapter,7,event,win");
    // One entry for each kind of value: bools become True and False, the enum its name. The comma
    // inside "a,b" is kept, so the flat text cannot be split back into pairs reliably.
    const AnalyticsParams kinds{{"b", true},
                                {"f", false},
                                {"x", 1.5},
                                {"t", 0.1f},
                                {"e", CurrencyType::Star},
                                {"n", -3},
                                {"c", "a,b"},
                                {"big", int64_t{1} << 40}};
    EXPECT_EQ(FlattenAnalyticsParams(&kinds),
              "b,True,f,False,x,1.5,t,0.1,e,Star,n,-3,c,a,b,big,1099511627776");
    const AnalyticsParams none;
    EXPECT_EQ(FlattenAnalyticsParams(&none), "");
    EXPECT_EQ(FlattenAnalyticsParams(nullptr), std::nullopt) << "no map is not an empty map";
}

// A file that does not exist gives an empty list, so a missing log shows up as a failed
// comparison.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(AnalyticsTest, TheDesktopFormWritesAConsoleLineAndTheDaysFile) {
    // Removes the recording platform, after which Current() is the desktop one.
    AnalyticsPlatform::Install(nullptr);
    // One second before midnight, so that a single step of the clock later changes the day.
    WallClock::Set(WallClock::SecondsOf(2024, 3, 9, 23, 59, 59));
    LogCapture log;
    AnalyticsManager::Send("chapter", "end", AnalyticsParams{{"chapter", 7}, {"event", "win"}},
                           false);
    AnalyticsManager::Send("click", "out", false);
    auto& desktop = AnalyticsPlatform::Current();
    desktop.EngineAnalyticsCustom("regNotifyResult", "result", 1);
    desktop.EngineAnalyticsCustom("regNotifyLanuch");
    desktop.AnalyticsCustomSingleParam("single", "p");
    AnalyticsManager::Send("rewardedVideo", AnalyticsParams{}, false);

    const std::string day = folder.File("log/2024-03-09.txt");
    EXPECT_EQ(DesktopAnalytics::TodayFile(), day);
    // Six events give six lines, in the order sent. An empty map is written like no map at all, as
    // a bare " : " after the name, and the single-parameter form writes the name alone.
    EXPECT_EQ(Lines(day),
              (std::vector<std::string>{"chapter_end : chapter:7 event:win ",
                                        "click_out : ", "regNotifyResult key:result value:1",
                                        "regNotifyLanuch", "single", "rewardedVideo_ : "}));
    // The console lines carry a prefix that the file lines do not have.
    for (const char* line : {"通用统计:chapter_end : chapter:7 event:win ",
                             "通用统计:click_out : ", "通用统计:regNotifyResult key:result value:1",
                             "通用统计:regNotifyLanuch", "通用统计:single"})
        EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;

    // 23:59:59 plus one second is 2024-03-10 00:00:00, and the file name is taken from the date at
    // the time of the send.
    WallClock::Advance(1);  // midnight: a new day's file, the old one kept
    AnalyticsManager::Send("click", "setting", false);
    EXPECT_EQ(Lines(folder.File("log/2024-03-10.txt")),
              std::vector<std::string>{"click_setting : "});
    EXPECT_EQ(Lines(day).size(), 6u);
    // The clock is shared by the whole process, so later tests would otherwise keep the date set
    // here. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached even if one fails.
    WallClock::UseRealClock();
}

}  // namespace
}  // namespace game
