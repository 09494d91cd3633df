/*
 * Exercises a persistent key-value store against real files in a temporary folder. Most tests
 * write through one store object, let it go out of scope so that its file is closed, and open
 * another on the same path to see what reached the disk. Others damage, replace or lock the file
 * between the two openings and expect the old one under a new name and an empty, working store in
 * its place. The last tests go through the static facade, whose file depends on the data folder in
 * force at the time of the call.
 */
#include "engine/store/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "tests/common/temp_data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDataFolder;

// Binary mode keeps the bytes as they are on disk, so two images of a database can be compared
// exactly. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Searching backwards from position 0 can match only at the very start of the name, which makes
// rfind a prefix test. The result is sorted because a directory is listed in no particular order.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetConsoleLevel(LogLevel::Error, false); }
    // Has to stay above path: members are initialised in the order of declaration, and path asks
    // this folder for its name.
    TempDataFolder folder;
    std::string path = folder.File("prefs.db");
};

TEST_F(PreferenceStoreTest, ValuesOfEveryKindSurviveReopening) {
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore s(path);
        s.SetInt("min", std::numeric_limits<int32_t>::min());
        s.SetInt("max", std::numeric_limits<int32_t>::max());
        // One third has no short decimal form, the smallest denormal is lost by code that flushes
        // to zero, and negative zero loses its sign in careless conversions. Together they show
        // that floats are kept bit for bit.
        s.SetFloat("third", 1.0f / 3.0f);
        s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        s.SetFloat("negzero", -0.0f);
        s.SetString("empty", "");
        s.SetString("text", "金币 ✓ 'quoted'; DROP TABLE prefs;");
        s.SetString("nul", withNul);
        s.SetString("key with \"odd\" chars\n", "v");
    }
    // SQLite removes the write-ahead log when the last connection closes cleanly, so a log still
    // here would mean a leaked connection.
    EXPECT_FALSE(fs::exists(path + "-wal")) << "a closed store leaves no open connection behind";
    PreferenceStore s(path);
    EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // Negative zero compares equal to zero, so only the sign bit can tell them apart. The default
    // of 1 is positive, which makes a lost key fail here as well.
    EXPECT_TRUE(std::signbit(s.GetFloat("negzero", 1)));
    EXPECT_TRUE(s.HasKey("empty"));
    // The default "d" separates a stored empty string from a missing key; with no default both
    // would read as "".
    EXPECT_EQ(s.GetString("empty", "d"), "");
    EXPECT_EQ(s.GetString("text"), "金币 ✓ 'quoted'; DROP TABLE prefs;");
    EXPECT_EQ(s.GetString("nul"), withNul);
    EXPECT_EQ(s.GetString("key with \"odd\" chars\n"), "v");
    EXPECT_EQ(s.Count(), 9u);
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(s.movedAsidePath().empty());
}

TEST_F(PreferenceStoreTest, ReadsOfAMissingKeyOrAnotherKindGiveTheDefault) {
    PreferenceStore s(path);
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "x");
    // The expected columns hold what each getter returns when called with -1, -1 and "d". Only the
    // getter that matches the stored kind gives the value: "f" read as an int gives -1, not 2.
    struct Case {
        const char* key;
        PrefKind kind;
        int32_t asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"i", PrefKind::Int, 5, -1, "d"},
        {"f", PrefKind::Float, -1, 2.5f, "d"},
        {"s", PrefKind::String, -1, -1, "x"},
        {"missing", PrefKind::None, -1, -1, "d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.KindOf(c.key), c.kind);
        EXPECT_EQ(s.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(s.GetFloat(c.key, -1), c.asFloat);
        EXPECT_EQ(s.GetString(c.key, "d"), c.asString);
    }
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetString("missing"), "");
}

TEST_F(PreferenceStoreTest, ANewKindReplacesTheOldAndDeletesPersist) {
    {
        PreferenceStore s(path);
        s.SetInt("k", 1);
        // A key has one kind at a time, so this write replaces the integer instead of standing
        // beside it.
        s.SetString("k", "now text");
        s.SetInt("gone", 3);
        s.SetInt("kept", 4);
        s.DeleteKey("gone");
        // Deleting a key that does not exist is allowed and leaves the others alone.
        s.DeleteKey("never there");
    }
    {
        PreferenceStore s(path);
        EXPECT_EQ(s.KindOf("k"), PrefKind::String);
        EXPECT_EQ(s.GetString("k"), "now text");
        EXPECT_FALSE(s.HasKey("gone"));
        EXPECT_EQ(s.Keys(), (std::vector<std::string>{"k", "kept"}));
        // The write after the wipe shows that the store stays usable, and the third opening shows
        // that both steps reached the file.
        s.DeleteAll();
        s.SetInt("after", 1);
    }
    PreferenceStore s(path);
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"after"});
}

TEST_F(PreferenceStoreTest, EveryWriteIsInTheFileBeforeSave) {
    PreferenceStore s(path);
    s.SetInt("gold", 60);
    s.SetString("weapon", "m1911");
    // A second reader sees the committed log while the store is still open and unsaved.
    PreferenceStore other(path);
    EXPECT_EQ(other.GetInt("gold"), 60);
    EXPECT_EQ(other.GetString("weapon"), "m1911");
    EXPECT_TRUE(s.Save());
    // Saving again with nothing new to write still counts as success.
    EXPECT_TRUE(s.Save());
}

// A damaged file is kept under a new name, reported with its path, and the game goes on.
TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    // Each damage function gets the path of a closed, filled database and leaves something there
    // that the store cannot use.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"garbage", [](const std::string& p) { WriteAll(p, std::string(5000, 'x')); }},
        {"short header", [](const std::string& p) { WriteAll(p, "SQLite format 3"); }},
        {"truncated",
         [](const std::string& p) {
             const std::string bytes = ReadAll(p);
             // Keeps the 100-byte SQLite header and overwrites the rest at the same length. The
             // file still looks like a database by its first bytes, so the damage shows only when
             // the pages behind them are read.
             WriteAll(p, bytes.substr(0, 100) + std::string(bytes.size() - 100, '\x5a'));
         }},
        {"foreign database",
         [](const std::string& p) {
             // The old file must go first, or the table would be added to the existing preferences
             // instead of making a valid database with none of ours in it.
             fs::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores(x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a folder in its place",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder local;
        const std::string p = local.File("prefs.db");
        {
            PreferenceStore s(p);
            // 200 values of 50 bytes make at least 10,000 bytes, so there is plenty behind the
            // header for the truncation case to overwrite.
            for (int i = 0; i < 200; ++i)
                s.SetString("key" + std::to_string(i), std::string(50, 'v'));
            s.Save();
        }
        // A leftover log could bring good pages back over the damaged ones. Removing a file that
        // is not there is no error.
        fs::remove(p + "-wal");
        fs::remove(p + "-shm");
        c.damage(p);
        // Both facts are taken before the store opens, because opening it moves whatever lies at
        // this path.
        const bool wasFolder = fs::is_directory(p);
        const std::string before = wasFolder ? "" : ReadAll(p);

        // Must exist before the store, since the errors are logged while the store is being
        // constructed.
        LogCapture log;
        PreferenceStore s(p);
        EXPECT_EQ(s.Count(), 0u);
        EXPECT_TRUE(s.persistent());
        ASSERT_FALSE(s.movedAsidePath().empty());
        EXPECT_EQ(s.movedAsidePath().rfind(p + ".corrupt-", 0), 0u) << s.movedAsidePath();
        if (!wasFolder) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
            EXPECT_TRUE(ReadAll(s.movedAsidePath()) == before) << "the old bytes are kept";
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, p)) << "the log names the file";
        EXPECT_TRUE(log.Contains(LogLevel::Error, s.movedAsidePath()));

        s.SetInt("gold", 60);
        // Opened while the first store is still open: the replacement must be a sound database
        // that is not moved aside in its turn.
        PreferenceStore again(p);
        EXPECT_EQ(again.GetInt("gold"), 60);
        EXPECT_TRUE(again.movedAsidePath().empty());
    }
}

TEST_F(PreferenceStoreTest, AFileWithoutReadPermissionIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    { PreferenceStore(path).SetInt("a", 1); }
    // Renaming needs rights on the folder, not on the file, so a file that cannot be read can
    // still be moved.
    chmod(path.c_str(), 0);
    PreferenceStore s(path);
    EXPECT_TRUE(s.persistent());
    EXPECT_FALSE(s.movedAsidePath().empty());
    EXPECT_EQ(s.Count(), 0u);
}

TEST_F(PreferenceStoreTest, TwoDamagedFilesInOneSecondGetDistinctNames) {
    // The rounds follow each other so quickly that a name made from the time in seconds alone
    // would repeat, and a later file would overwrite an earlier one. Three files at the end mean
    // none was lost.
    for (int i = 0; i < 3; ++i) {
        WriteAll(path, "not a database " + std::to_string(i));
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        PreferenceStore s(path);
    }
    EXPECT_EQ(FilesStartingWith(folder.path(), "prefs.db.corrupt-").size(), 3u);
}

TEST_F(PreferenceStoreTest, ALogWithoutItsDatabaseIsNotReplayedIntoAFreshStore) {
    {
        PreferenceStore s(path);
        s.SetInt("old", 1);
        // Keep the log around as a killed process would leave it.
        PreferenceStore reader(path);
        // The copy has to be made while the stores are open, because closing the last one removes
        // the log.
        fs::copy_file(path + "-wal", folder.File("saved-wal"));
    }
    fs::remove(path);
    fs::rename(folder.File("saved-wal"), path + "-wal");
    fs::remove(path + "-shm");
    PreferenceStore s(path);
    EXPECT_FALSE(s.HasKey("old"));
    EXPECT_EQ(FilesStartingWith(folder.path(), "prefs.db.orphan-").size(), 1u);
}

TEST_F(PreferenceStoreTest, MoveAsideAndStartFreshKeepsTheOldFile) {
    PreferenceStore s(path);
    s.SetInt("chapter", 12);
    // The same object carries on with a new file at the old path, so the next write must not reach
    // the file that was moved.
    const std::string moved = s.MoveAsideAndStartFresh("reset");
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(s.Count(), 0u);
    s.SetInt("chapter", 1);
    // The moved file is still a complete database and opens as an ordinary store.
    EXPECT_EQ(PreferenceStore(moved).GetInt("chapter"), 12);
    EXPECT_EQ(PreferenceStore(path).GetInt("chapter"), 1);
}

TEST_F(PreferenceStoreTest, TheFacadeUsesTheDataFolderOfTheMoment) {
    Preferences::SetInt("gold", 7);
    EXPECT_EQ(Preferences::FilePath(), path);
    EXPECT_TRUE(fs::exists(path));
    {
        TempDataFolder other;
        // The inner folder is now the data folder, so the facade must have let go of the file that
        // holds 7. Reading -1 shows that the two do not mix.
        EXPECT_EQ(Preferences::GetInt("gold", -1), -1);
        Preferences::SetInt("gold", 9);
    }
    // Closes the facade's store and names the outer folder again by hand, so the value read below
    // can come only from the first file.
    Preferences::Close();
    ApplicationConfig config;
    config.dataDir = folder.path();
    Application::Configure(config);
    EXPECT_EQ(Preferences::GetInt("gold"), 7);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Preferences, FollowTheEngineDataFolderAcrossRestarts) {
    testing::Harness h;
    Preferences::SetInt("gold", 60);
    EXPECT_EQ(Preferences::FilePath(), (h.dataDir() / "prefs.db").string());
    h.Restart();
    EXPECT_EQ(Preferences::GetInt("gold"), 60);
    // A second harness brings its own data folder, even while the first one is alive.
    testing::Harness other;
    EXPECT_FALSE(Preferences::HasKey("gold"));
}

}  // namespace
}  // namespace engine
