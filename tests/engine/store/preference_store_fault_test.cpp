/*
 * Checks what PreferenceStore keeps in memory and in its file when writes are refused, a group
 * cannot start or commit, damage turns up while running, or the folder is not writable. The
 * fixture gives each test a fresh folder and installs a FaultVfs before the test body opens a
 * store. Memory is checked through the store under test, the file through a second PreferenceStore
 * opened on the same path. The permission test does its work in a forked child and gets the
 * findings back as text, because a failed expectation in the child would not reach the parent.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/store/preference_store.h"
#include "engine/store/preferences.h"
#include "tests/common/temp_data_folder.h"
#include "tests/engine/store/fault_vfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDataFolder;

// Members are built in order and destroyed in reverse: `path` needs `folder`, and `vfs` is
// uninstalled before the folder object goes.
class StoreFaults : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetConsoleLevel(LogLevel::Error, false); }
    TempDataFolder folder;
    std::string path = folder.File("prefs.db");
    storetest::FaultVfs vfs;
};

TEST_F(StoreFaults, ARefusedWriteStaysUnsavedAndIsRetriedEvenWhenUnchanged) {
    PreferenceStore s(path);
    ASSERT_TRUE(s.SetInt("gold", 5));
    ASSERT_TRUE(s.SetString("name", "ada"));
    vfs.FailWrites(true);
    LogCapture log;
    EXPECT_FALSE(s.SetInt("gold", 6));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"gold\" failed"));
    EXPECT_EQ(s.GetInt("gold"), 6);  // the game goes on with it
    // Memory already holds 6, so a store that skipped unchanged values would report success here
    // although the file still has 5.
    EXPECT_FALSE(s.SetInt("gold", 6));
    EXPECT_FALSE(s.DeleteKey("name"));
    // Counts keys, not attempts: "gold", refused twice, is one and the deletion of "name" is the
    // other.
    EXPECT_EQ(s.unsavedCount(), 2u);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(PreferenceStore(path).GetInt("gold"), 5);

    vfs.FailWrites(false);
    EXPECT_TRUE(s.SetInt("gold", 6));  // the same value, written this time
    // Writing "gold" settles only that key; the deletion stays pending until Save.
    EXPECT_EQ(s.unsavedCount(), 1u);
    EXPECT_EQ(PreferenceStore(path).GetInt("gold"), 6);
    EXPECT_TRUE(s.Save());  // and the deletion with it
    EXPECT_EQ(s.unsavedCount(), 0u);
    PreferenceStore reread(path);
    EXPECT_FALSE(reread.HasKey("name"));
    EXPECT_EQ(reread.GetInt("gold"), 6);
}

TEST_F(StoreFaults, ARefusedDeleteAllLeavesEveryOldKeyToBeDeleted) {
    PreferenceStore s(path);
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    vfs.FailWrites(true);
    EXPECT_FALSE(s.DeleteAll());
    // Memory is emptied even though the file still holds "a" and "b".
    EXPECT_EQ(s.Count(), 0u);
    vfs.FailWrites(false);
    EXPECT_TRUE(s.SetInt("c", 3));
    EXPECT_TRUE(s.Save());
    // Had the store forgotten the refused deletion, "a" and "b" would come back on this reopening.
    EXPECT_EQ(PreferenceStore(path).Keys(), std::vector<std::string>{"c"});
}

// A group the file refuses is undone in memory too, so the game never runs on writes that
// are half in the file.
TEST_F(StoreFaults, AGroupWhoseCommitIsRefusedIsUndoneEverywhere) {
    PreferenceStore s(path);
    s.SetInt("gold", 10);
    s.SetInt("logins", 0);
    LogCapture log;
    ASSERT_TRUE(s.BeginGroup());
    s.SetInt("gold", 70);
    s.SetInt("logins", 1);
    s.SetString("granted", "yes");
    // Switched on only now, so the sets above go through and the refusal falls on the commit.
    vfs.FailWrites(true);
    EXPECT_FALSE(s.CommitGroup());
    vfs.FailWrites(false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a group of changes"));
    EXPECT_EQ(s.GetInt("gold"), 10);
    EXPECT_EQ(s.GetInt("logins"), 0);
    EXPECT_FALSE(s.HasKey("granted"));
    // Undone changes are not left pending: memory and file agree again on 10 and 0, so a later
    // Save must not bring the group back.
    EXPECT_EQ(s.unsavedCount(), 0u);
    PreferenceStore reread(path);
    EXPECT_EQ(reread.GetInt("gold"), 10);
    EXPECT_FALSE(reread.HasKey("granted"));

    // The store goes on working, and the group can be tried again.
    ASSERT_TRUE(s.BeginGroup());
    EXPECT_TRUE(s.SetInt("gold", 70));
    EXPECT_TRUE(s.CommitGroup());
    EXPECT_EQ(PreferenceStore(path).GetInt("gold"), 70);
}

TEST_F(StoreFaults, AGroupThatCannotStartIsUndoneAtItsEnd) {
    PreferenceStore s(path);
    s.SetInt("gold", 10);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes SQLite's single write lock on a second connection, so the store's own attempt to begin
    // a group finds the file busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(s.BeginGroup());  // after the busy wait
    EXPECT_FALSE(s.SetInt("gold", 70));
    // The failed BeginGroup still needs its matching end, and it is this call that takes the 70
    // back out of memory.
    EXPECT_FALSE(s.CommitGroup());
    // Frees the lock before the file is opened again for the last check.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BEGIN IMMEDIATE"));
    EXPECT_EQ(s.GetInt("gold"), 10);
    EXPECT_EQ(PreferenceStore(path).GetInt("gold"), 10);
}

TEST_F(StoreFaults, NestedGroupsUndoOnlyWhatTheyWrote) {
    PreferenceStore s(path);
    ASSERT_TRUE(s.BeginGroup());
    s.SetInt("outer", 1);
    ASSERT_TRUE(s.BeginGroup());
    s.SetInt("inner", 2);
    s.SetInt("outer", 5);
    s.RollbackGroup();
    // Back to the 1 written by the outer group, not to the state before both groups, in which the
    // key did not exist.
    EXPECT_EQ(s.GetInt("outer"), 1);
    EXPECT_FALSE(s.HasKey("inner"));
    ASSERT_TRUE(s.BeginGroup());
    s.SetInt("kept", 3);
    // This ends the inner group and the next line the outer one; the values are read from the file
    // only after both.
    EXPECT_TRUE(s.CommitGroup());
    EXPECT_TRUE(s.CommitGroup());
    PreferenceStore reread(path);
    EXPECT_EQ(reread.GetInt("outer"), 1);
    EXPECT_EQ(reread.GetInt("kept"), 3);
    EXPECT_FALSE(reread.HasKey("inner"));
}

TEST_F(StoreFaults, AGroupLeftByAnExceptionIsUndone) {
    Preferences::SetInt("gold", 10);
    try {
        // Declared inside the try block, so its destructor runs during unwinding, before the
        // handler is entered, and has to undo both writes.
        Preferences::Group group;
        Preferences::SetInt("gold", 70);
        Preferences::SetInt("logins", 1);
        throw std::runtime_error("the grant failed half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Preferences::GetInt("gold"), 10);
    EXPECT_FALSE(Preferences::HasKey("logins"));
    {
        Preferences::Group group;  // a group left normally commits
        Preferences::SetInt("gold", 20);
    }
    Preferences::Close();
    EXPECT_EQ(Preferences::GetInt("gold"), 20);
    EXPECT_FALSE(Preferences::HasKey("logins"));
}

// Damage found while running moves the file aside and writes what the game holds into a
// fresh one; when the disk refuses that, none of it is half written and all stays unsaved.
TEST_F(StoreFaults, ARecoveryTheDiskRefusesLeavesEveryValueUnsavedAndNoneHalfWritten) {
    int createWrites = 0;  // to the log: the copy of the values goes there after them
    {
        TempDataFolder other;
        // Writes counts from the start of the fixture, so the cost of creating a store is the
        // difference of two readings. Measuring it keeps the script below in step with the store's
        // own setup.
        const int before = vfs.Writes("-wal");
        PreferenceStore fresh(other.File("prefs.db"));
        createWrites = vfs.Writes("-wal") - before;
    }
    PreferenceStore s(path);
    // Twenty values of 300 characters come to about 6000 bytes, more than one page of SQLite's
    // default 4096, so a copy that stopped half way could leave some of them behind.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(s.SetString("key" + std::to_string(i), std::string(300, 'v')));
    LogCapture log;
    // Traced through the SetInt below: its write is answered with damage, the recovery creates a
    // fresh file whose `createWrites` log writes pass, and the log writes after those, which carry
    // the copied values, find the disk full. The 100000 only has to exceed what the copy can need.
    vfs.Script({{1, SQLITE_CORRUPT, ""}, {createWrites, 0, "-wal"}, {100000, SQLITE_FULL, "-wal"}});
    EXPECT_FALSE(s.SetInt("gold", 5));
    // An empty script ends the refusals, so the Save further down can succeed.
    vfs.Script({});
    ASSERT_FALSE(s.movedAsidePath().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be written into the fresh store"));
    // The 20 keys plus "gold", whose refused value is kept as well.
    EXPECT_EQ(s.Count(), 21u);
    EXPECT_EQ(s.unsavedCount(), 21u);
    // The fresh file opens and is empty, which shows that no part of the copy got in.
    EXPECT_EQ(PreferenceStore(path).Count(), 0u);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(PreferenceStore(path).Count(), 21u);
    EXPECT_EQ(PreferenceStore(path).GetInt("gold"), 5);
}

// Runs `body` in a child process as the unprivileged user "nobody" (file permission bits
// bind it, unlike the superuser the tests run as) and returns what it wrote to `out`.
// Returns none when this machine cannot switch users.
std::optional<std::string> AsNobody(const std::function<void(std::ostream& out)>& body) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        // The group goes first, because a process that has given up the superuser may no longer
        // change it. Exit code 77 tells the parent that switching failed, and becomes nullopt
        // there.
        if (setgid(65534) != 0 || setuid(65534) != 0 || geteuid() == 0) _exit(77);
        std::ostringstream out;
        body(out);
        const std::string text = out.str();
        if (write(pipefd[1], text.data(), text.size()) < 0) _exit(1);
        // _exit keeps the child from returning into the test, where it would run the fixture's
        // destructors and the test program's exit handlers a second time.
        _exit(0);
    }
    // While the parent holds a write end open, the read loop below would never see the end of the
    // data.
    close(pipefd[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    // Waited for only after the pipe is drained; a child blocked on a full pipe would never exit.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    return text;
}

// The reads come before the SetInt, and operands of << are evaluated left to right, so
// `chapterAfter`, `save` and `saidSo` show the state after it. The defaults -1 and "-" mark a
// missing key.
std::string Describe(PreferenceStore& s, LogCapture& log) {
    std::ostringstream out;
    out << "count=" << s.Count() << " chapter=" << s.GetInt("chapter", -1)
        << " weapon=" << s.GetString("weapon", "-") << " readOnly=" << s.readOnly()
        << " persistent=" << s.persistent() << " moved=" << !s.movedAsidePath().empty();
    out << " set=" << s.SetInt("chapter", 8) << " chapterAfter=" << s.GetInt("chapter")
        << " save=" << s.Save() << " saidSo=" << log.Contains(LogLevel::Error, "cannot be saved");
    return out.str();
}

TEST_F(StoreFaults, AGoodStoreInAFolderThatCannotBeWrittenIsReadAsItIs) {
    const std::string killed = folder.File("killed");
    {
        PreferenceStore s(path);
        s.SetString("weapon", "m1911");
        s.Save();
        s.SetInt("chapter", 7);
        // A copy whose last write is still only in the log, as a killed game leaves it.
        fs::create_directory(killed);
        PreferenceStore reader(path);
        // Copied while the store is open, since closing the last connection moves the log into the
        // main file and removes it.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::copy_file(path + suffix, killed + "/prefs.db" + suffix);
    }
    // The store at `path` was closed normally and has no log, so the two copies cover both cases.
    ASSERT_FALSE(fs::exists(path + "-wal"));
    const std::string before = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Other users may now enter and read but not create files, so the child cannot add a log or
    // shared memory file beside the store.
    chmod(folder.path().c_str(), 0755);
    chmod(killed.c_str(), 0755);
    for (const auto& e : fs::recursive_directory_iterator(folder.path()))
        if (e.is_regular_file()) chmod(e.path().c_str(), 0644);
    const std::string empty = folder.File("empty");
    fs::create_directory(empty);
    chmod(empty.c_str(), 0755);

    auto seen = AsNobody([&](std::ostream& out) {
        for (const std::string& p : {path, killed + "/prefs.db", empty + "/prefs.db"}) {
            LogCapture log;
            PreferenceStore s(p);
            out << Describe(s, log) << "\n";
        }
    });
    if (!seen) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    // Both stores must give this line; in the killed copy the 7 comes from the log. SetInt reports
    // failure (set=0), yet memory moves on to 8.
    const std::string read =
        "count=2 chapter=7 weapon=m1911 readOnly=1 persistent=0 moved=0 set=0 chapterAfter=8 "
        "save=0 saidSo=1\n";
    // With no file there is nothing to open read-only, so readOnly is 0, but persistent is 0 as
    // well.
    EXPECT_EQ(*seen, read + read +
                         "count=0 chapter=-1 weapon=- readOnly=0 persistent=0 moved=0 set=0 "
                         "chapterAfter=8 save=0 saidSo=1\n");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder.path()))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    // No log, shared memory or moved-aside file may be left next to the store.
    EXPECT_EQ(files, (std::vector<std::string>{"cache", "empty", "killed", "prefs.db"}));
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before);
    chmod(folder.path().c_str(), 0700);
}

}  // namespace
}  // namespace engine
