/*
 * Runs the built game as a child process and judges how it treats a `--data-dir` argument by its
 * exit status and printed text. RunGame does the launch and gathers both output streams through a
 * file; the fixture gives a test its own temporary folder and skips it when the binary is absent.
 * One test hands over paths that cannot become folders. The other writes progress in this process
 * through the preference store, then has a user without write permission show it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/preference_store.h"
#include "src/archive/prefs_keys.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;  // exit status; 77 when the user could not be switched
    std::string output;
};

// Runs the game with `args`, its output and errors into one text; as the unprivileged user
// "nobody" when `asNobody` (permission bits bind it, unlike the superuser tests run as).
GameRun RunGame(const std::vector<std::string>& args, const fs::path& out, bool asNobody = false) {
    const fs::path game = fs::path(RAILSHOT_BINARY_DIR) / "railshot";
    std::vector<std::string> all = {game.string()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, so that list must be complete before the loop
    // and stay untouched until execv.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before the user switch, since the unprivileged user may have no right to create a
        // file in this folder.
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers
        // and stream buffers it copied from the test process.
        _exit(127);
    }
    GameRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, which no normal exit can produce.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    run.output = s.str();
    return run;
}

class DataDir : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(fs::path(RAILSHOT_BINARY_DIR) / "railshot")) GTEST_SKIP() << "build first";
    }
    testing_support::TempDir temp{"railshot-datadir"};
    // Must stay declared after `temp`, because members are initialised in that order and this
    // reference is taken from it.
    const fs::path& dir = temp.path();
};

TEST_F(DataDir, AFileOrAFolderThatCannotBeMadeIsRefusedWithStatusTwo) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game looks at it.
    std::ofstream(dir / "file") << "x";
    const std::pair<fs::path, const char*> cases[] = {
        {dir / "file", "is not a folder"},
        {dir / "file" / "inside", "cannot be made"},
    };
    for (const auto& [data, reason] : cases) {
        const GameRun run =
            RunGame({"--data-dir", data.string(), "--show-progress"}, dir / "out.txt");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("--data-dir " + data.string()), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    }
}

TEST_F(DataDir, ProgressInAFolderThatCannotBeWrittenIsShownAndSaidUnsaveable) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    {
        // The inner block destroys the store before the game opens the same file.
        engine::PreferenceStore store((data / "prefs.db").string());
        store.SetInt(game::PrefsKeys::kChapterIndex, 4);
        store.SetInt(game::PrefsKeys::Currency(game::CurrencyType::Gold), 1234);
    }
    // 0755 and 0644 let other users enter and read but not write, so the game can load the
    // progress and still has no way to save it.
    chmod(dir.c_str(), 0755);
    for (const auto& e : fs::recursive_directory_iterator(data))
        chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
    chmod(data.c_str(), 0755);
    const GameRun run =
        RunGame({"--data-dir", data.string(), "--show-progress"}, dir / "ro.txt", true);
    if (run.status == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("gold:            1234"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("chapter:         4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot be saved"), std::string::npos) << run.output;
    // Being unable to write must not be taken for damage: neither the output nor a file name in
    // the folder may mention it.
    EXPECT_EQ(run.output.find("corrupt"), std::string::npos) << run.output;
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos);
}

}  // namespace
