/*
 * Plays a list of bot runs as child processes and turns each one's log into an outcome.
 * PlayBalanceRuns is a single-threaded loop that fills free slots through Spawn, polls the
 * children without blocking, and kills those past the wall limit. Finish reads the ended child's
 * log with ParseChapterLine and decides between ended, merely scored and failed. The log file in
 * the run's folder is the only channel from child to parent, so that folder must exist before
 * Spawn.
 */
#include "src/bot/balance_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "engine/core/format.h"

extern char** environ;

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

// Start-up (the first scenes, loading) before the chapter's clock starts, virtual seconds.
constexpr float kStartUpSeconds = 30.0f;
constexpr const char* kLogName = "bot.log";

// A child not yet reaped. The index leads to its run and its outcome, which share positions.
struct Running {
    size_t index = 0;
    pid_t pid = -1;
    Clock::time_point started;
    bool killed = false;
};

pid_t Spawn(const BalanceRun& run, const BalanceRunnerOptions& o, std::string& why) {
    const std::string log = (std::filesystem::path(run.dir) / kLogName).string();
    std::vector<std::string> args = {o.program,
                                     "--bot",
                                     "--headless",
                                     "--chapters",
                                     "1",
                                     "--skill",
                                     run.skill,
                                     "--seed",
                                     std::to_string(run.seed),
                                     "--data-dir",
                                     run.dir,
                                     "--seconds",
                                     engine::Format("{}", o.capSeconds + kStartUpSeconds)};
    if (o.giveUpSeconds > 0) {
        args.push_back("--give-up");
        args.push_back(engine::Format("{}", o.giveUpSeconds));
    }
    if (o.developer) args.push_back("--dev");
    // These pointers lead into the strings of args, so args must be complete before this point and
    // outlive the spawn call. The list has to end with a null.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the log is opened on standard output, as the actions run in order; errors then
    // land in the same log.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // The error is the return value, not errno. The path is taken as given, without a search
    // through PATH.
    const int err = posix_spawn(&pid, o.program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
        why = o.program + " cannot be started: " + std::strerror(err);
        return -1;
    }
    return pid;
}

void Finish(BalanceOutcome& out, const BalanceRunnerOptions& o, int status, bool killed) {
    std::ifstream log(std::filesystem::path(out.run.dir) / kLogName);
    std::string line;
    // The last chapter line in the log counts if there are several.
    std::optional<ChapterResult> result;
    while (std::getline(log, line))
        if (auto r = ParseChapterLine(line)) result = r;
    // Tested first, since a killed child also shows as ended by a signal. Exit statuses 0 and 1
    // both count as a normal end.
    if (killed)
        out.problem = "killed after running too long";
    else if (WIFSIGNALED(status))
        out.problem = engine::Format("ended by signal {}", WTERMSIG(status));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        out.problem = engine::Format("exit status {}", WEXITSTATUS(status));
    if (!out.problem.empty())
        out.problem += " (see " + (std::filesystem::path(out.run.dir) / kLogName).string() + ")";
    // A crash is a fault to look into, even after the chapter's line.
    out.ended = out.problem.empty() && result && result->chapter == out.run.chapter &&
                result->seconds <= o.capSeconds;
    // Like ended but without the time limit. With a cap of 300, a line saying 312 s is scored but
    // not ended: it is entered as lost at 300 s, keeping its shots, hits and kills.
    out.scored = out.problem.empty() && result && result->chapter == out.run.chapter;
    if (out.ended) {
        out.result = *result;
        return;
    }
    out.result = {};
    out.result.chapter = out.run.chapter;
    out.result.seconds = o.capSeconds;
    if (out.scored) {
        // Ended past the cap: the shots still tell how it went.
        out.result.shots = result->shots;
        out.result.hits = result->hits;
        out.result.kills = result->kills;
    }
}

}  // namespace

namespace {
// Reads a line field by field: each piece of text must follow in turn, each number must be
// whole and in range.
class FieldReader {
  public:
    // Keeps pointers into the text, which must outlive the reader. end_ is built from p_, so p_
    // has to stay declared first.
    explicit FieldReader(std::string_view text) : p_(text.data()), end_(p_ + text.size()) {}
    FieldReader& Text(std::string_view s) {
        if (ok_ && static_cast<size_t>(end_ - p_) >= s.size() &&
            std::string_view(p_, s.size()) == s)
            p_ += s.size();
        else
            ok_ = false;
        return *this;
    }
    template <typename T>
    FieldReader& Number(T& v) {
        // The first mismatch sticks: later calls do nothing, so a chain needs one check at its
        // end.
        if (!ok_) return *this;
        // from_chars skips no blanks and ignores the locale, and a number too large for its type
        // is an error.
        const auto [next, ec] = std::from_chars(p_, end_, v);
        ok_ = ec == std::errc() && next != p_;
        if (ok_) p_ = next;
        return *this;
    }
    bool Starts(std::string_view s) const {
        return ok_ && std::string_view(p_, static_cast<size_t>(end_ - p_)).rfind(s, 0) == 0;
    }
    // Read to the end, but for trailing blanks.
    bool Done() const {
        return ok_ && std::all_of(p_, end_, [](char c) {
                   return std::isspace(static_cast<unsigned char>(c));
               });
    }

  private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
};
}  // namespace

std::optional<ChapterResult> ParseChapterLine(const std::string& line) {
    ChapterResult r;
    FieldReader in(line);
    // Accepts a line such as "chapter 7: won, 42 s, shots 30, hits 21, kills 12, gold 80 (in play
    // 20), health 3/5". It must match the bot's wording exactly, or every run looks as if it had
    // no result.
    in.Text("chapter ").Number(r.chapter).Text(": ");
    // Only looks ahead. A word that is neither won nor lost fails at the next step, where "lost"
    // is then expected.
    r.won = in.Starts("won");
    in.Text(r.won ? "won" : "lost")
        .Text(", ")
        .Number(r.seconds)
        .Text(" s, shots ")
        .Number(r.shots)
        .Text(", hits ")
        .Number(r.hits)
        .Text(", kills ")
        .Number(r.kills)
        .Text(", gold ")
        .Number(r.gold)
        .Text(" (in play ")
        .Number(r.playGold)
        .Text("), health ")
        .Number(r.health)
        .Text("/")
        .Number(r.maxHealth);
    if (!in.Done()) return std::nullopt;
    return r;
}

std::vector<BalanceOutcome> PlayBalanceRuns(
    const std::vector<BalanceRun>& runs, const BalanceRunnerOptions& o,
    const std::function<void(const BalanceOutcome&, size_t done)>& progress) {
    // Sized at once, so each run writes to its own place and the answers keep the given order
    // whatever order the children end in.
    std::vector<BalanceOutcome> out(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        out[i].run = runs[i];
    // Real time, not game time. A cap of 300 gives 330 / 5 = 66, raised to 120 s; a cap of 900
    // gives 186 s.
    const auto wallLimit = std::chrono::duration<double>(
        o.wallLimitSeconds > 0 ? o.wallLimitSeconds
                               : std::max(120.0, (o.capSeconds + kStartUpSeconds) / 5.0));
    std::vector<Running> running;
    size_t next = 0, done = 0;
    const auto ended = [&](size_t index) {
        ++done;
        if (progress) progress(out[index], done);
    };
    while (next < runs.size() || !running.empty()) {
        // At least one slot, as with none the loop would never start a run and never end.
        while (next < runs.size() && static_cast<int>(running.size()) < std::max(o.jobs, 1)) {
            std::string why;
            const pid_t pid = Spawn(runs[next], o, why);
            // A run that cannot start takes no slot. It is entered as lost at the cap and reported
            // like any other, so the count still reaches the total.
            if (pid < 0) {
                out[next].problem = why;
                out[next].result.chapter = runs[next].chapter;
                out[next].result.seconds = o.capSeconds;
                ended(next++);
                continue;
            }
            running.push_back({next++, pid, Clock::now()});
        }
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            const pid_t got = waitpid(it->pid, &status, WNOHANG);
            // A failed wait also counts as ended; otherwise the entry would stay in the list and
            // the outer loop would not finish.
            if (got == it->pid || got < 0) {
                Finish(out[it->index], o, status, it->killed);
                ended(it->index);
                it = running.erase(it);
                reaped = true;
                continue;
            }
            if (!it->killed && Clock::now() - it->started > wallLimit) {
                // Only sends the signal. The child is reaped on a later pass, and the flag stops a
                // second signal and tells Finish why it ended.
                kill(it->pid, SIGKILL);
                it->killed = true;
            }
            ++it;
        }
        // Sleeps only when no child ended, so a freed slot is filled without delay and the polling
        // does not hold a core.
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

}  // namespace game
