// The balance report end to end on a short range (the built game plays), the bot's
// chapter line read back, and the clear errors of a report that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/bitmap.h"
#include "src/app/command_line.h"
#include "src/bot/balance_report.h"
#include "src/bot/balance_runs.h"
#include "src/bot/balance_table.h"
#include "tests/common/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives no lines, so a missing report shows up as a wrong count in
// the caller.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class BalanceReport : public ::testing::Test {
  protected:
    testing_support::TempDir temp_{"railshot-balance"};
    // Bound to temp_'s own path, so temp_ must stay declared first: members are initialised in the
    // order of declaration.
    const fs::path& dir_ = temp_.path();
};

TEST_F(BalanceReport, TwoChaptersAtOneSkillWriteTheTableTheTextAndThePlot) {
    const fs::path game = fs::path(RAILSHOT_BINARY_DIR) / "railshot";
    // The test plays the built program as a separate process, so without it there is nothing to
    // test and it is skipped, not failed.
    if (!fs::exists(game)) GTEST_SKIP() << "build railshot first";
    BalanceReportOptions o;
    o.dir = (dir_ / "report").string();
    o.chapters = 2;
    o.skills = {"sharp"};
    o.seeds = 1;
    o.jobs = 2;
    // However the bot plays: a short cap keeps a stuck chapter short.
    o.capSeconds = 90;
    o.developer = true;
    o.program = game.string();
    std::ostringstream out;
    // An empty string means success; otherwise the report's own output is printed with the
    // failure.
    ASSERT_EQ(RunBalanceReport(o, out), "") << out.str();
    EXPECT_NE(out.str().find("wall time"), std::string::npos) << out.str();

    const auto csv = Lines(fs::path(o.dir) / "balance.csv");
    // The header and one row for each of the two chapters at the single skill.
    ASSERT_EQ(csv.size(), 3u);
    // Searching backwards from position 0 can only match at the start, which makes this a test of
    // the first columns alone.
    EXPECT_EQ(csv[0].rfind("chapter,skill,runs,wins,win_rate,mean_seconds,", 0), 0u) << csv[0];
    for (int c = 1; c <= 2; ++c) {
        std::istringstream row(csv[c]);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        // getline yields no cell after a trailing comma, so an empty last column would go
        // uncounted; a lower bound is enough for the cells read below.
        ASSERT_GE(cells.size(), 8u) << csv[c];
        EXPECT_EQ(cells[0], std::to_string(c));
        EXPECT_EQ(cells[1], "sharp");
        EXPECT_EQ(cells[2], "1");
        // With one seed the mean is the time of that single run, which is why the cap of 90
        // applies to it directly.
        const double seconds = std::stod(cells[5]);
        EXPECT_GT(seconds, 0.0);
        EXPECT_LE(seconds, 90.0) << "a run's time is capped";
        // One run makes the wins column 0 or 1: a win must fill the health cell and a loss must
        // leave it empty, not write 0.
        EXPECT_EQ(cells[3] == "1", !cells[6].empty()) << "health is the wins' own: " << csv[c];
    }
    const auto text = Lines(fs::path(o.dir) / "balance.txt");
    int chapterRows = 0;
    for (const std::string& line : text)
        if (line.rfind("      1 | ", 0) == 0 || line.rfind("      2 | ", 0) == 0) ++chapterRows;
    EXPECT_EQ(chapterRows, 2);
    const auto png = engine::Bitmap::Load(fs::path(o.dir) / "balance.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1200);
    EXPECT_FALSE(fs::exists(fs::path(o.dir) / "runs")) << "the runs' folders are cleared";
}

TEST_F(BalanceReport, AFolderThatCannotBeMadeOrWrittenIsNamed) {
    // The unnamed stream closes at the end of the statement, leaving a plain file where the second
    // case wants a folder.
    std::ofstream(dir_ / "file") << "x";
    struct Case {
        std::string dir, says;
    };
    // The /proc cases do not depend on permissions set up by the test: no folder can be made
    // there, and /proc/self exists but takes no new files.
    for (const Case& c :
         {Case{"", "needs a folder"}, Case{(dir_ / "file").string(), "not a folder"},
          Case{"/proc/railshot-balance", "cannot be made"},
          Case{"/proc/self", "cannot be written"}}) {
        const std::string why = PrepareReportDir(c.dir);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.dir << ": " << why;
        EXPECT_NE(why.find(c.dir), std::string::npos) << why;
        BalanceReportOptions o;
        o.dir = c.dir;
        std::ostringstream out;
        // The run must return the very text that the preparation gave, so the folder is checked
        // the same way on both paths.
        EXPECT_EQ(RunBalanceReport(o, out), why) << "nothing runs before the folder is good";
    }
}

TEST(BalanceCommandLine, TheReportTakesItsOwnFlagsAndRefusesTheBots) {
    const auto parse = [](std::vector<std::string> args) {
        // The parser is given the program's name first, as main's arguments have it.
        args.insert(args.begin(), "railshot");
        return ParseCommandLine(args);
    };
    const CommandLine ok = parse({"--balance-report", "out", "--chapters", "2", "--skill", "sharp",
                                  "--seeds", "1", "--jobs", "4", "--dev"});
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.balanceReport, "out");
    EXPECT_EQ(ok.chapters, 2);
    EXPECT_EQ(ok.skill, "sharp");
    EXPECT_EQ(ok.seeds, 1);
    EXPECT_EQ(ok.jobs, 4);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The first two cases differ: a flag at the very end has no value at all, while one followed
    // by another flag has no folder.
    for (const Case& c : {
             Case{{"--balance-report"}, "--balance-report needs a value"},
             Case{{"--balance-report", "--seeds", "2"}, "--balance-report needs a folder"},
             Case{{"--balance-report", "out", "--seeds", "0"}, "--seeds needs a whole number"},
             Case{{"--balance-report", "out", "--jobs", "x"}, "--jobs needs a whole number"},
             Case{{"--seeds", "2"}, "need --balance-report"},
             Case{{"--balance-report", "out", "--chapters", "5000"}, "at most 1000 chapters"},
             Case{{"--balance-report", "out", "--bot"}, "takes no --bot"},
             Case{{"--balance-report", "out", "--skill", "godlike"}, "--skill must be one of"},
         }) {
        const std::string error = parse(c.args).error;
        // Only a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << ": " << error;
    }
}

// Each case writes a shell script, plays it as chapter 3 with a cap of 60 s and compares the
// outcome. A run without a usable line is not scored and counts the full 60 s with no shots.
TEST_F(BalanceReport, ARunIsWonLostOrFailedByWhatItsProcessSaysAndHowItEnds) {
    // Stand-ins for the game: each prints what a bot run could and ends its own way.
    struct Case {
        std::string script;
        bool ended, scored, won;
        float seconds;
        int shots;
        std::string problem;
    };
    // Stops just before the health, which the cases append together with the closing quote.
    const std::string line =
        "chapter 3: won, 12.5 s, shots 4, hits 3, kills 2, gold 10 (in play 0), ";
    const std::vector<Case> cases = {
        {"echo '" + line + "health 150/200'", true, true, true, 12.5f, 4, ""},
        {"echo 'chapter 3: lost, 30.0 s, shots 9, hits 1, kills 0, gold 0 (in play 0), health "
         "0/200'",
         true, true, false, 30.0f, 9, ""},
        // Stuck: the bot's own status 1, no line.
        {"echo 'bot: sharp'; exit 1", false, false, false, 60.0f, 0, ""},
        // Ended past the cap: lost at the cap, its shots kept.
        {"echo 'chapter 3: won, 75.0 s, shots 8, hits 3, kills 2, gold 10 (in play 0), health "
         "1/2'",
         false, true, false, 60.0f, 8, ""},
        {"echo '" + line + "health 150/200'; kill -SEGV $$", false, false, false, 60.0f, 0,
         "signal"},
        {"exit 3", false, false, false, 60.0f, 0, "exit status 3"},
        // Another chapter's line is no answer for this one.
        {"echo 'chapter 4: won, 12.5 s, shots 4, hits 3, kills 2, gold 10 (in play 0), health "
         "1/2'",
         false, false, false, 60.0f, 0, ""},
    };
    for (const Case& c : cases) {
        const fs::path program = dir_ / "game.sh";
        fs::remove(program);
        // The stream must be closed before the script is started, since Linux refuses to execute a
        // file that is open for writing; as a temporary it closes on this line.
        std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
        // A newly written file has no execute permission.
        fs::permissions(program, fs::perms::owner_all);
        const fs::path run = dir_ / "run";
        fs::create_directories(run);
        BalanceRunnerOptions o;
        o.program = program.string();
        o.capSeconds = 60;
        o.jobs = 2;
        const auto out = PlayBalanceRuns({{3, "sharp", 1, run.string()}}, o);
        ASSERT_EQ(out.size(), 1u);
        const BalanceOutcome& r = out[0];
        EXPECT_EQ(r.ended, c.ended) << c.script;
        EXPECT_EQ(r.scored, c.scored) << c.script;
        EXPECT_EQ(r.result.won, c.won) << c.script;
        // The chapter is the one asked for, even when nothing was printed or the line spoke of
        // chapter 4.
        EXPECT_EQ(r.result.chapter, 3) << c.script;
        EXPECT_FLOAT_EQ(r.result.seconds, c.seconds) << c.script;
        EXPECT_EQ(r.result.shots, c.shots) << c.script;
        // Every string contains the empty text, so a search would accept any problem here; cases
        // that expect none compare exactly.
        if (c.problem.empty())
            EXPECT_EQ(r.problem, "") << c.script;
        else
            EXPECT_NE(r.problem.find(c.problem), std::string::npos)
                << c.script << ": " << r.problem;
    }
    // Two runs, to show that each gets its own outcome with the reason even when no process could
    // be started.
    BalanceRunnerOptions missing;
    missing.program = (dir_ / "no-such-game").string();
    const auto out =
        PlayBalanceRuns({{1, "sharp", 1, dir_.string()}, {2, "sharp", 1, dir_.string()}}, missing);
    ASSERT_EQ(out.size(), 2u);
    for (const BalanceOutcome& r : out)
        EXPECT_NE(r.problem.find("cannot be started"), std::string::npos) << r.problem;
}

TEST(BalanceRuns, TheBotsChapterLineReadsBack) {
    // 41.25 does not fit the one decimal that the line prints, so this value also tests the
    // rounding.
    ChapterResult won{7, true, 41.25f, 30, 21, 9, 45, 5, 180, 240};
    ChapterResult lost{12, false, 300.0f, 5, 0, 0, 0, 0, 0, 317};
    for (const ChapterResult& r : {won, lost}) {
        std::ostringstream line;
        line << r;
        const auto back = ParseChapterLine(line.str());
        ASSERT_TRUE(back) << line.str();
        EXPECT_EQ(back->chapter, r.chapter);
        EXPECT_EQ(back->won, r.won);
        // Rounding to one decimal moves the time by up to 0.05; the extra 0.001 absorbs float
        // error.
        EXPECT_NEAR(back->seconds, r.seconds, 0.051f);
        EXPECT_EQ(std::tie(back->shots, back->hits, back->kills, back->gold, back->playGold,
                           back->health, back->maxHealth),
                  std::tie(r.shots, r.hits, r.kills, r.gold, r.playGold, r.health, r.maxHealth));
    }
    // The whole line has to match: text in front, a missing maximum health and a chapter number
    // too large for a 32-bit int are all refused.
    for (const char* other :
         {"", "bot: sharp, seed 1, 1 chapter(s) from chapter 3, headless",
          "[info] chapter 1: won, 2.0 s, shots 1, hits 1, kills 1, gold 5 (in play 0), health 1/2",
          "chapter 1: won, 2.0 s, shots 1, hits 1, kills 1, gold 5 (in play 0), health 1/",
          "chapter 99999999999: won, 2.0 s, shots 1, hits 1, kills 1, gold 5 (in play 0), "
          "health 1/2"})
        EXPECT_FALSE(ParseChapterLine(other)) << other;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(BalanceTable, HealthCountsTheWinsAndShotsTheRunsThatKeptTheirScore) {
    // Everything is chapter 4 at "steady" with a maximum health of 200, so a health of 150 is 75
    // %.
    const auto run = [](bool ended, bool scored, bool won, float seconds, int health, int shots) {
        BalanceOutcome o;
        o.run = {4, "steady", 1, ""};
        o.ended = ended;
        o.scored = scored;
        o.result = {4, won, seconds, shots, shots / 2, 0, 0, 0, health, 200};
        return o;
    };
    std::vector<BalanceOutcome> outcomes = {
        run(true, true, true, 40, 150, 20),   // won with 75 % left
        run(true, true, true, 60, 50, 40),    // won with 25 % left
        run(true, true, false, 20, 0, 30),    // died
        run(false, false, false, 300, 0, 0),  // stuck: no score
    };
    // The copy is added last but its skill is named first in the list below, so the row order must
    // come from that list and not from the outcomes.
    outcomes.push_back(outcomes[0]);
    outcomes.back().run.skill = "sharp";
    const auto rows = SummariseRuns(outcomes, {"sharp", "steady", "careless"});
    ASSERT_EQ(rows.size(), 2u) << "a skill without runs has no row";
    EXPECT_EQ(rows[0].skill, "sharp");
    const BalanceRow& r = rows[1];
    EXPECT_EQ(r.runs, 4);
    EXPECT_EQ(r.wins, 2);
    EXPECT_DOUBLE_EQ(r.winRate, 0.5);
    // Time counts every run, the stuck one at its 300 s included: 420 / 4 = 105.
    EXPECT_DOUBLE_EQ(r.meanSeconds, (40 + 60 + 20 + 300) / 4.0);
    // (75 + 25) / 2 = 50; counting the dead run's 0 would give 33.3. The -1 turns a missing mean
    // into a failed check instead of a bad access.
    EXPECT_DOUBLE_EQ(r.meanHealthLeft.value_or(-1), 50.0);
    // The three scored runs give (20 + 40 + 30) / 3 = 30; the stuck run's 0 would pull it down to
    // 22.5.
    EXPECT_DOUBLE_EQ(r.meanShots.value_or(-1), 30.0);
    // Chapter 4 lies in the band 1 to 10, where two of four steady runs won; the next band has no
    // runs and so no rate, which is not a rate of 0.
    EXPECT_DOUBLE_EQ(BandWinRate(rows, "steady", 1, 10).value_or(-1), 0.5);
    EXPECT_FALSE(BandWinRate(rows, "steady", 11, 20));
    // A stuck run alone has neither a win nor a score, so both means must be absent and not 0.
    const auto lost = SummariseRuns({outcomes[3]}, {"steady"});
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_FALSE(lost[0].meanHealthLeft);
    EXPECT_FALSE(lost[0].meanShots);
}

}  // namespace
}  // namespace game
