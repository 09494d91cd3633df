/*
 * Runs the whole balance report, from an empty folder to the finished table, text and picture.
 * RunBalanceReport prepares one data folder per chapter, skill and seed, hands them all to
 * PlayBalanceRuns, and condenses the outcomes into rows that the CSV, the text, the plot and the
 * closing summary share. The folders must be complete before play starts, since each process reads
 * its progress from its own. Errors come back as text, and an empty string means success.
 */
#include "src/bot/balance_report.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/format.h"
#include "src/bot/balance_plot.h"
#include "src/bot/balance_progress.h"
#include "src/bot/balance_runs.h"
#include "src/bot/balance_table.h"
#include "src/bot/chapter_gold.h"
#include "src/config/game_setting.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Chapter 7, skill steady, seed 7001 gives runs/c07-steady-s7001. Chapter, skill and seed are all
// in the name so that no two different runs share a store or a log; the zero keeps chapters below
// 100 in order when listed.
std::string RunFolder(const fs::path& runs, const BalanceRun& r) {
    return (runs /
            engine::Format("c{}{}-{}-s{}", r.chapter < 10 ? "0" : "", r.chapter, r.skill, r.seed))
        .string();
}

// What a player holds at a few chapters, for the header.
std::string UpgradeNotes(int chapters, const std::vector<int>& gold) {
    std::string out;
    // Chapter 1, every tenth and the last: 25 chapters give 1, 10, 20, 25. The check on the last
    // entry keeps 30 from appearing twice.
    std::vector<int> at = {1};
    for (int c = 10; c <= chapters; c += 10)
        at.push_back(c);
    if (at.back() != chapters) at.push_back(chapters);
    for (const int c : at) {
        // Computed by the same function and gold table as the run folders, so the header tells
        // what the runs really started with.
        const BalanceProgress p = ProgressAtChapter(c, gold);
        out += engine::Format("{}chapter {}: {} {}/{}", out.empty() ? "" : "; ", c, p.weapon,
                              p.weaponLevel, p.characterLevel);
    }
    return out;
}

}  // namespace

std::string PrepareReportDir(const std::string& dir) {
    if (dir.empty()) return "--balance-report needs a folder";
    std::error_code ec;
    // A plain file of that name gets its own message. The error_code overloads report through ec
    // instead of throwing.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return dir + ": it is not a folder";
    fs::create_directories(dir, ec);
    if (ec) return dir + ": the folder cannot be made: " + ec.message();
    // Only a real write shows that the folder takes files. The flush pushes the text out before
    // the stream is tested, and the inner scope closes the file before it is removed.
    const fs::path probe = fs::path(dir) / ".balance-write-check";
    {
        std::ofstream out(probe);
        out << "ok\n";
        out.flush();
        if (!out) return dir + ": the folder cannot be written";
    }
    fs::remove(probe, ec);
    return {};
}

std::string RunBalanceReport(const BalanceReportOptions& o, std::ostream& out) {
    // Checked before anything is played, so that a bad folder is not discovered only when the
    // results are to be saved.
    if (std::string why = PrepareReportDir(o.dir); !why.empty()) return why;
    if (o.skills.empty() || o.chapters < 1 || o.seeds < 1)
        return "the balance report needs at least one chapter, skill and seed";
    std::error_code ec;
    // This very program, through its link: a rebuild while the report runs replaces the
    // file, and runs started from its path would fail from then on.
    const std::string program = o.program.empty() ? "/proc/self/exe" : o.program;
    if (program.empty() || !fs::exists(program, ec))
        return "the game to run cannot be found (" + (program.empty() ? "none" : program) + ")";
    // hardware_concurrency may answer 0 when the count is unknown; one process is used then.
    const int jobs =
        o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto started = std::chrono::steady_clock::now();

    const std::vector<int> gold = WinGoldByChapter(o.chapters);
    const fs::path runsDir = fs::path(o.dir) / "runs";
    std::vector<BalanceRun> runs;
    for (int c = 1; c <= o.chapters; ++c) {
        // One progress serves every skill and seed of the chapter, so their results differ by play
        // and not by starting point.
        const BalanceProgress progress = ProgressAtChapter(c, gold);
        for (const std::string& skill : o.skills)
            for (int seed = 1; seed <= o.seeds; ++seed) {
                // Seeds of their own per chapter: past the map tables a chapter's map is
                // the seed's pick, and the same few seeds would pick the same maps.
                BalanceRun run{c, skill, static_cast<uint64_t>(1000 * c + seed), {}};
                run.dir = RunFolder(runsDir, run);
                // Clears what an earlier report left under the same name, as a kept folder would
                // bring its old store and log into this run.
                fs::remove_all(run.dir, ec);
                // One folder that cannot be prepared stops the report before any process is
                // started.
                if (std::string why = WriteProgress(progress, run.dir); !why.empty()) return why;
                runs.push_back(run);
            }
    }
    out << engine::Format("balance: {} runs ({} chapters x {} skills x {} seeds), {} at a time\n",
                          runs.size(), o.chapters, o.skills.size(), o.seeds, jobs);
    BalanceRunnerOptions ro;
    ro.program = program;
    ro.capSeconds = o.capSeconds;
    ro.giveUpSeconds = o.giveUpSeconds;
    ro.developer = o.developer;
    ro.jobs = jobs;
    size_t reported = 0;
    const std::vector<BalanceOutcome> outcomes =
        PlayBalanceRuns(runs, ro, [&](const BalanceOutcome& r, size_t done) {
            if (!r.problem.empty())
                out << "balance: chapter " << r.run.chapter << " " << r.run.skill << " seed "
                    << r.run.seed << ": " << r.problem << "\n";
            // Integer tenths of the total: with 450 runs a line appears at 45, 90 and so on up to
            // 450. With fewer than ten runs each one prints a line.
            if (done * 10 / runs.size() > reported || done == runs.size()) {
                reported = done * 10 / runs.size();
                out << "balance: " << done << "/" << runs.size() << " runs played" << std::endl;
            }
        });
    int problems = 0;
    // Folders are deleted only after all the play, and only for runs without a problem.
    for (const BalanceOutcome& r : outcomes) {
        if (!r.problem.empty()) {
            ++problems;
            continue;  // its folder holds the log
        }
        fs::remove_all(r.run.dir, ec);
    }
    // Still holds the failed runs' folders if there were any, so it goes only when empty.
    if (fs::is_empty(runsDir, ec)) fs::remove(runsDir, ec);
    // Taken before the files are written because the notes quote it; it covers preparing the
    // folders and playing.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const std::vector<BalanceRow> rows = SummariseRuns(outcomes, o.skills);
    std::vector<std::string> notes = {
        engine::Format("Balance report: chapters 1-{}, skills {}, {} seeds each (1000 x chapter + "
                       "1..{}): {} runs, {} at a time, {:.1f} s wall time.",
                       o.chapters, Join(o.skills), o.seeds, o.seeds, runs.size(), jobs, wall),
        "Each run plays one chapter from a fresh data folder set to it, as a player who won "
        "every earlier chapter at the first try without ads:",
        "the gold of those wins bought the cheaper home-screen upgrade as it came, the wins' own "
        "weapon is held once earned, the scene style is that chapter's.",
        "Held on reaching a chapter (weapon, weapon level/character level): " +
            UpgradeNotes(o.chapters, gold) + ".",
        engine::Format("A chapter not ended within {:.0f} s of play, or {:.0f} s without a hit, "
                       "counts as lost at {:.0f} s. The bot {} the developer key.",
                       o.capSeconds, o.giveUpSeconds, o.capSeconds,
                       o.developer ? "may press" : "does not use"),
    };
    if (problems > 0)
        notes.push_back(
            engine::Format("{} run(s) failed to play and count as lost; their logs are under {}.",
                           problems, runsDir.string()));
    const fs::path dir(o.dir);
    // Both writers have run by the time the loop looks at their answers, so a failed CSV does not
    // keep the text from being written. The CSV's error is reported first.
    for (std::string why :
         {WriteBalanceCsv((dir / "balance.csv").string(), rows),
          WriteBalanceText((dir / "balance.txt").string(), notes, rows, o.skills)})
        if (!why.empty()) return why;
    BalancePlotOptions plot;
    // A lost run is entered at the cap, so the cap is the natural top of the time axis.
    plot.timeMax = o.capSeconds;
    plot.title = engine::Format("Balance by chapter, 1-{}", o.chapters);
    plot.subtitle = engine::Format(
        "{} {} per chapter and skill; upgrades bought with the gold of earlier wins; lost past "
        "{:.0f} s or {:.0f} s without a hit{}",
        o.seeds, o.seeds == 1 ? "seed" : "seeds", o.capSeconds, o.giveUpSeconds,
        o.developer ? "; developer key" : "");
    if (!DrawBalancePlot(rows, o.skills, plot).SavePng(dir / "balance.png"))
        return (dir / "balance.png").string() + ": cannot be written";

    for (const std::string& skill : o.skills) {
        out << "balance: " << skill << " wins by chapters:";
        // Bands of ten, the last one cut short: 25 chapters print 1-10, 11-20 and 21-25. A band
        // without a rate prints a dash, which keeps it apart from a true 0%.
        for (int first = 1; first <= o.chapters; first += 10) {
            const int last = std::min(first + 9, o.chapters);
            const auto rate = BandWinRate(rows, skill, first, last);
            out << engine::Format(" {}-{} {}", first, last,
                                  rate ? engine::Format("{:.0f}%", 100 * *rate) : "-");
        }
        out << "\n";
    }
    out << engine::Format(
        "balance: wrote balance.csv, balance.txt and balance.png in {} ({:.1f} s "
        "wall time)\n",
        o.dir, wall);
    return {};
}

}  // namespace game
