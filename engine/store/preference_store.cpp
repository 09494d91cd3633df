/*
 * Holds typed settings in memory and passes changes on to an SQLite file. Reads use values_ alone;
 * a write changes values_, marks the key in unsaved_ and clears the mark once SQLite accepts the
 * row, so Save can retry what failed. When opening fails, the store stays in memory, reads without
 * writing, or moves the file aside and starts fresh. Groups pair a snapshot of both containers
 * with an SQLite transaction, so memory and file go back together. Public calls take mutex_, and
 * the helpers they use rely on it being held.
 */
#include "engine/store/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <unistd.h>
#include <utility>

#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/printable.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Marks files this store created, so a foreign SQLite file is not mistaken for ours.
constexpr int32_t kApplicationId = 0x52535046;  // "RSPF"
// The endings SQLite gives to the write-ahead log, its shared index and the rollback journal.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Owns one prepared statement. Finalizing null does nothing, so Reset may run more than once.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Reset(); }
    void Reset() {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
};

// The stamp counts whole seconds, so two moves within one second get the same text; MoveFilesAside
// tells them apart with a number.
std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Unlike a lock, these do not pass with waiting, so callers answer them with Recover instead of a
// retry.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// False when this process cannot write the file (or, for a missing file, its folder).
bool PlaceWritable(const std::string& path) {
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    const std::string place = exists ? path : fs::path(path).parent_path().string();
    if (::access(place.empty() ? "." : place.c_str(), W_OK) != 0) return false;
    if (!exists) return true;
    // A writable file is not enough: SQLite also creates its log and index files in the same
    // folder.
    const std::string folder = fs::path(path).parent_path().string();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// An SQLite file name for `path`; `immutable` tells it the file cannot change under it.
std::string FileUri(const std::string& path, bool immutable) {
    std::string uri = "file:";
    for (char c : path) {
        // These three characters have a meaning of their own in a URI. A question mark, 0x3F,
        // becomes %3F; unescaped it would end the file name.
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// A new or renamed entry survives a power loss only when the folder itself is synced. This is best
// effort: a folder that cannot be opened is skipped.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// One connection with the statements prepared on it. Member destructors run after the destructor's
// body, so the body resets the statements by hand before closing; their own later Reset finds
// null.
struct PreferenceStore::Db {
    sqlite3* handle = nullptr;
    Statement upsert, erase, eraseAll;

    ~Db() {
        // Statements first: a connection with live statements does not close.
        upsert.Reset();
        erase.Reset();
        eraseAll.Reset();
        if (handle) sqlite3_close_v2(handle);
    }

    // SQLite leaves the handle null after a failed open only when it could not allocate the
    // connection.
    std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    // Runs a one-column query and hands back its first row as text.
    int QueryText(const char* sql, std::string& out) {
        Statement s;
        int rc = sqlite3_prepare_v2(handle, sql, -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_ROW) {
            // The text belongs to the statement and goes when s is finalized, so it is copied
            // first.
            const auto* text = sqlite3_column_text(s.stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            return SQLITE_OK;
        }
        // A query without rows counts as success and leaves out as it was.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

// A failed open does not throw: the object is still usable, with db_ null and values held in
// memory.
PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    Open();
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::CloseDb() {
    db_.reset();
}

bool PreferenceStore::persistent() const {
    std::lock_guard lock(mutex_);
    // This is false for a read-only store too, because TryOpen keeps no connection in that mode.
    return db_ != nullptr;
}

bool PreferenceStore::readOnly() const {
    std::lock_guard lock(mutex_);
    return readOnly_;
}

size_t PreferenceStore::unsavedCount() const {
    std::lock_guard lock(mutex_);
    return unsaved_.size();
}

// Returns the new name of the main file, or nothing when no file was moved or the main file
// refused. The connection must be closed before this runs.
std::string PreferenceStore::MoveFilesAside(std::string_view reason) {
    std::error_code ec;
    const std::string stamp = std::string(reason) + "-" + LocalStamp();
    std::string target = path_ + "." + stamp;
    // The first free name wins: the plain stamp, then the stamp with -2, -3 and so on.
    for (int n = 2; fs::exists(target, ec); ++n)
        target = path_ + "." + stamp + "-" + std::to_string(n);
    // Companions keep SQLite's naming beside the moved file, so it still opens as it was.
    const bool hadMain = fs::exists(path_, ec);
    if (hadMain) {
        fs::rename(path_, target, ec);
        // Stopping here leaves the companions beside the main file, so a log is not parted from
        // its database.
        if (ec) {
            Log::Error("preference store {}: cannot move it aside to {}: {}", path_, target,
                       ec.message());
            return {};
        }
    }
    bool movedAny = hadMain;
    for (const char* suffix : kCompanions) {
        const std::string from = path_ + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            Log::Error("preference store {}: cannot move {} aside: {}", path_, from, ec.message());
            fs::remove(from, ec);  // a stale log must never be replayed into a fresh store
        } else {
            movedAny = true;
        }
    }
    if (!movedAny) return {};
    SyncFolder(fs::path(path_).parent_path().string());
    return target;
}

// Opens, checks and loads the file. The connection and the loaded values stay in locals until
// everything has passed, so a failure leaves values_ and db_ untouched and closes the connection
// by itself. The caller chooses its next step from code; error is for the log.
bool PreferenceStore::TryOpen(std::string& error, int& code, bool readOnly) {
    code = SQLITE_OK;
    std::error_code ec;
    const bool existed = fs::exists(path_, ec) && fs::file_size(path_, ec) > 0;
    auto db = std::make_unique<Db>();
    // A read-only place cannot hold the log's index: a file without a pending log is
    // opened as unchanging, one with a log through the index already there.
    std::error_code walEc;
    const bool pendingLog =
        fs::exists(path_ + "-wal", walEc) && fs::file_size(path_ + "-wal", walEc) > 0;
    const std::string name = readOnly ? FileUri(path_, !pendingLog) : path_;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr);
    // The message has to be read here, while db still holds the connection that failed.
    auto fail = [&](int failed, std::string_view step) {
        code = failed;
        error = std::string(step) + ": " + db->Error();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db->handle, 1);
    // Waits up to two seconds for another process's lock before reporting busy.
    sqlite3_busy_timeout(db->handle, 2000);
    // SQLite falls back to reading a file it may not write: that is the read-only case.
    if (!readOnly && sqlite3_db_readonly(db->handle, "main") == 1) {
        code = SQLITE_READONLY;
        error = "it opens for reading only";
        return false;
    }

    std::string appId, tables;
    if ((rc = db->QueryText("PRAGMA application_id", appId)) != SQLITE_OK)
        return fail(rc, "header");
    if ((rc = db->QueryText("SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK)
        return fail(rc, "schema");
    // No tables means a new or empty file, which may be claimed. A file with tables must already
    // carry the id; both are checked before any write, so a foreign file is refused unchanged.
    const bool fresh = tables == "0";
    if (!fresh && appId != std::to_string(kApplicationId)) {
        code = SQLITE_NOTADB;
        error = "not a preference store (application id " + appId + ")";
        return false;
    }

    std::string check;
    if ((rc = db->QueryText("PRAGMA quick_check", check)) != SQLITE_OK)
        return fail(rc, "integrity check");
    // The check answers with the single row "ok" or with rows naming problems, so the first row is
    // enough to decide.
    if (check != "ok") {
        code = SQLITE_CORRUPT;
        error = "integrity check: " + check;
        return false;
    }

    if (!readOnly) {
        // Only a file known to be ours is switched to write-ahead logging.
        std::string mode;
        if ((rc = db->QueryText("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
            return fail(rc, "journal mode");
        if (mode != "wal") {
            code = SQLITE_CANTOPEN;
            error = "journal mode: the file refused write-ahead logging (" + mode + ")";
            return false;
        }
        // Commits reach the log at once (safe against a killed process); Save syncs them.
        if ((rc = db->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK)
            return fail(rc, "synchronous");
        if (fresh) {
            // The id and the table are made in one transaction. A crash between them could
            // otherwise leave a table without the id, which the next open would reject as foreign.
            const std::string create =
                "BEGIN IMMEDIATE;"
                "PRAGMA application_id=" +
                std::to_string(kApplicationId) +
                ";"
                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT "
                "ROWID;"
                "COMMIT;";
            if ((rc = db->Exec(create.c_str())) != SQLITE_OK) return fail(rc, "create");
            needsDirSync_ = true;
        }
    }

    Values loaded;
    if (!fresh) {
        Statement all;
        rc = sqlite3_prepare_v2(db->handle, "SELECT key, value FROM prefs", -1, &all.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "read");
        while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
            std::string key = k ? k : "";
            switch (sqlite3_column_type(all.stmt, 1)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(all.stmt, 1);
                    // Values in the file may be 64-bit, while memory holds int32_t. The row is
                    // skipped rather than cut down; 2147483648 is the first positive value
                    // refused.
                    if (v < INT32_MIN || v > INT32_MAX) {
                        Log::Warning(
                            "preference store {}: key \"{}\" holds {} beyond 32 bits; "
                            "ignored",
                            path_, Printable(key), static_cast<long long>(v));
                        continue;
                    }
                    loaded[key] = static_cast<int32_t>(v);
                    break;
                }
                case SQLITE_FLOAT:
                    loaded[key] = static_cast<float>(sqlite3_column_double(all.stmt, 1));
                    break;
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 1));
                    // The length comes from SQLite, not from a terminator, so text with a zero
                    // byte inside is loaded whole. It is asked after the text, because fetching
                    // the text may convert it.
                    const int n = sqlite3_column_bytes(all.stmt, 1);
                    loaded[key] = std::string(t ? t : "", static_cast<size_t>(n));
                    break;
                }
                default:
                    Log::Warning(
                        "preference store {}: key \"{}\" holds no int, float or text; "
                        "ignored",
                        path_, Printable(key));
            }
        }
        // The loop also ends on an error, and a partly read table must not pass for the full set.
        if (rc != SQLITE_DONE) return fail(rc, "read");
    }

    if (readOnly) {
        values_ = std::move(loaded);
        return true;  // the connection goes: nothing will be written through it
    }

    const char* upsert =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value=excluded.value";
    // These statements live as long as the connection; the persistent flag tells SQLite to expect
    // that.
    if ((rc = sqlite3_prepare_v3(db->handle, upsert, -1, SQLITE_PREPARE_PERSISTENT,
                                 &db->upsert.stmt, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db->handle, "DELETE FROM prefs WHERE key=?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &db->erase.stmt, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db->handle, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT,
                                 &db->eraseAll.stmt, nullptr)) != SQLITE_OK)
        return fail(rc, "prepare");

    // An empty file counts as not existing here, so its folder is synced at the next Save as well.
    if (!existed) needsDirSync_ = true;
    values_ = std::move(loaded);
    // From here on, a non-null db_ means the file is open for writing and all three statements are
    // ready.
    db_ = std::move(db);
    return true;
}

// Tries the normal way first, then sorts the failure: locked stays in memory, unwritable goes to
// OpenInReadOnlyPlace, and the rest is treated as damage by Recover. The order matters, since
// Recover moves the file.
void PreferenceStore::Open() {
    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    // A log without its database could be replayed into the fresh file: keep it apart.
    if (!fs::exists(path_, ec) && fs::exists(path_ + "-wal", ec)) MoveFilesAside("orphan");

    std::string error;
    int code = SQLITE_OK;
    if (TryOpen(error, code, false)) return;
    db_.reset();
    // A locked file may be perfectly good and in use, so it must not be moved aside.
    if (IsBusy(code)) {
        Log::Error(
            "preference store {} is locked by another process ({}); values are kept in "
            "memory only",
            path_, error);
        return;
    }
    if (!PlaceWritable(path_) || (code & 0xff) == SQLITE_READONLY) {
        OpenInReadOnlyPlace(error);
        return;
    }
    Recover(error);
}

// Tries to load the existing file without writing. The values are then served from memory, and
// later changes stay there as unsaved.
void PreferenceStore::OpenInReadOnlyPlace(const std::string& error) {
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        Log::Error("preference store {} cannot be made ({}); progress cannot be saved", path_,
                   error);
        return;
    }
    std::string readError;
    int code = SQLITE_OK;
    if (TryOpen(readError, code, true)) {
        readOnly_ = true;
        Log::Error(
            "preference store {} cannot be written ({}); progress is read but cannot be saved",
            path_, error);
        return;
    }
    values_.clear();
    // Renaming needs write access to the folder, not to the file, so an unreadable file can still
    // be replaced here. A busy one is left alone.
    if (PlaceWritable(fs::path(path_).parent_path().string()) && !IsBusy(code)) {
        Recover(readError);  // the folder takes a fresh file: this one is not ours to read
        return;
    }
    // Nothing can be moved aside here, and a file that may be good is left as it is.
    Log::Error(
        "preference store {} cannot be read ({}) in a place that cannot be written; it is left "
        "as it is and progress cannot be saved",
        path_, readError);
}

// Replaces an unreadable file with a new one and carries over what memory holds. At startup memory
// is empty and it ends after the fresh open; after a failed write or save the values are copied
// across. db_ may be null afterwards, so callers have to look at it again.
void PreferenceStore::Recover(std::string_view why) {
    // An open group's pending writes go with the file: memory returns to its start.
    if (!groups_.empty()) {
        // Copied, not moved: the groups stay open, and UndoGroups needs the same snapshot when the
        // outermost one ends.
        values_ = groups_.front().values;
        unsaved_ = groups_.front().unsaved;
        FailGroup("the file was damaged");
    }
    // Closed before the rename, so that no connection still holds the files being moved.
    CloseDb();
    const std::string moved = MoveFilesAside("corrupt");
    if (!moved.empty()) movedAside_ = moved;
    Log::Error(
        "preference store {} cannot be read ({}); moved aside to {}; starting a fresh "
        "store",
        path_, why, moved.empty() ? std::string("(nothing moved)") : moved);
    // Taken out of the way because a successful TryOpen replaces values_ with the fresh file's
    // empty set.
    auto kept = std::move(values_);
    values_.clear();
    std::string error;
    int code = SQLITE_OK;
    if (!TryOpen(error, code, false)) {
        db_.reset();
        values_ = std::move(kept);
        for (const auto& [key, value] : values_)
            unsaved_.insert(key);
        Log::Error(
            "preference store {}: a fresh store cannot be made either ({}); values are "
            "kept in memory only",
            path_, error);
        return;
    }
    // A fresh file has no rows, so pending deletions have nothing left to delete.
    unsaved_.clear();
    if (kept.empty()) return;
    // Damage found while running: what the game already holds goes into the fresh file,
    // all of it or, when the disk refuses, none (and it stays unsaved).
    recovering_ = true;
    int rc = db_->Exec("BEGIN IMMEDIATE");
    // A stored row answers SQLITE_DONE, so rc stays SQLITE_OK until the first failure, which ends
    // the loop and skips the commit.
    for (auto it = kept.begin(); rc == SQLITE_OK && it != kept.end(); ++it)
        if (const int w = WriteRow(it->first, it->second); w != SQLITE_DONE) rc = w;
    if (rc == SQLITE_OK) rc = db_->Exec("COMMIT");
    if (rc != SQLITE_OK) {
        Log::Error(
            "preference store {}: the values cannot be written into the fresh store ({}); they "
            "are kept in memory only",
            path_, db_->Error());
        // SQLite rolls back by itself after some errors; autocommit is off only while a
        // transaction is still open.
        if (!sqlite3_get_autocommit(db_->handle)) db_->Exec("ROLLBACK");
        for (const auto& [key, value] : kept)
            unsaved_.insert(key);
    }
    // Memory gets its values back whether or not the file took them.
    values_ = std::move(kept);
    recovering_ = false;
}

// Runs one transaction command; a failure marks the whole group as failed, whatever its depth.
int PreferenceStore::ExecGroupStep(const std::string& sql) {
    const int rc = db_->Exec(sql.c_str());
    if (rc != SQLITE_OK) FailGroup(sql + ": " + db_->Error());
    return rc;
}

// Only records the failure, keeping the first reason. Later writes then stay in memory, and the
// undoing waits until the outermost group ends.
void PreferenceStore::FailGroup(std::string why) {
    if (groupFailed_) return;
    groupFailed_ = true;
    groupError_ = std::move(why);
    Log::Error("preference store {}: a group of changes cannot be stored ({}); it will be undone",
               path_, groupError_);
}

// Returns memory to what the outermost group began with and the file to its last commit.
void PreferenceStore::UndoGroups(std::string_view why) {
    if (db_ && !sqlite3_get_autocommit(db_->handle) && db_->Exec("ROLLBACK") != SQLITE_OK)
        Log::Error("preference store {}: rollback failed: {}", path_, db_->Error());
    if (!groups_.empty()) {
        // The front entry is the outermost snapshot, so the changes of all nested groups go with
        // it.
        values_ = std::move(groups_.front().values);
        unsaved_ = std::move(groups_.front().unsaved);
    }
    groups_.clear();
    groupFailed_ = false;
    groupError_.clear();
    saveAfterGroup_ = false;
    Log::Error("preference store {}: a group of changes was undone ({})", path_, why);
}

bool PreferenceStore::BeginGroup() {
    std::lock_guard lock(mutex_);
    // The snapshot is taken even without a file, so RollbackGroup works in memory too. A false
    // result still leaves the group open, and it must be ended like any other.
    groups_.push_back({values_, unsaved_});
    if (!db_ || groupFailed_) return false;
    // BEGIN IMMEDIATE takes the write lock now, so a conflict shows at the start and not at the
    // first write. Nested groups become savepoints named by depth: the second is g2.
    const std::string sql =
        groups_.size() == 1 ? "BEGIN IMMEDIATE" : "SAVEPOINT g" + std::to_string(groups_.size());
    return ExecGroupStep(sql) == SQLITE_OK;
}

bool PreferenceStore::CommitGroup() {
    bool save = false;
    {
        std::lock_guard lock(mutex_);
        if (groups_.empty()) return false;
        if (groups_.size() > 1) {
            // The name is built before pop_back, while the depth is the one BeginGroup used.
            // Releasing merges the savepoint into the enclosing transaction; nothing is final
            // until the outer COMMIT.
            if (db_ && !groupFailed_) ExecGroupStep("RELEASE g" + std::to_string(groups_.size()));
            groups_.pop_back();
            return db_ && !groupFailed_;
        }
        if (!db_) {  // nothing to match: memory is all there is
            groups_.clear();
            return false;
        }
        // A failing COMMIT sets groupFailed_, so the next check covers both earlier failures and
        // this one.
        if (!groupFailed_) ExecGroupStep("COMMIT");
        if (groupFailed_) {
            UndoGroups(groupError_);
            return false;
        }
        groups_.clear();
        save = std::exchange(saveAfterGroup_, false);
    }
    // Save takes mutex_ itself, so it runs after the block has released the lock. The result
    // speaks for the commit, not for this save.
    if (save) Save();
    return true;
}

void PreferenceStore::RollbackGroup() {
    std::lock_guard lock(mutex_);
    if (groups_.empty()) return;
    if (groups_.size() > 1) {
        const std::string name = "g" + std::to_string(groups_.size());
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then removes it, so
        // SQLite's nesting matches groups_ again.
        if (db_ && !groupFailed_ && ExecGroupStep("ROLLBACK TO " + name) == SQLITE_OK)
            ExecGroupStep("RELEASE " + name);
        values_ = std::move(groups_.back().values);
        unsaved_ = std::move(groups_.back().unsaved);
        groups_.pop_back();
        return;
    }
    UndoGroups("given up");
}

// Damage leads to Recover, a failure inside a group dooms that group, and anything else is only
// logged, with the key left in unsaved_ for the next Save.
void PreferenceStore::HandleWriteError(int rc, std::string_view what, std::string_view key) {
    if (IsDamage(rc) && !recovering_) {
        Recover(std::string(what) + " \"" + Printable(key) + "\": " + db_->Error());
        return;
    }
    if (!groups_.empty()) {
        FailGroup(std::string(what) + " \"" + Printable(key) + "\": " + db_->Error());
        return;
    }
    Log::Error("preference store {}: {} \"{}\" failed: {}; the value is kept in memory", path_,
               what, Printable(key), db_->Error());
}

// Needs an open db_. Success is SQLITE_DONE, not SQLITE_OK.
int PreferenceStore::WriteRow(std::string_view key, const Value& value) {
    sqlite3_stmt* s = db_->upsert.stmt;
    // The length is passed because a string_view need not end in a zero; SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(s, 2, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 2, *f);
    } else {
        const auto& t = std::get<std::string>(value);
        sqlite3_bind_text(s, 2, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(s);
    // The reset ends the statement's run and readies it for the next row; clearing the bindings
    // lets go of the copied text.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

int PreferenceStore::EraseRow(std::string_view key) {
    sqlite3_stmt* s = db_->erase.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

bool PreferenceStore::Write(std::string_view key, const Value& value) {
    values_.insert_or_assign(std::string(key), value);
    // Marked before the write, so a key that cannot be stored is already listed. The iterator is
    // used only on success, as Recover may clear the set.
    auto mark = unsaved_.insert(std::string(key)).first;
    if (!db_ || groupFailed_) return false;
    const int rc = WriteRow(key, value);
    if (rc != SQLITE_DONE) {
        HandleWriteError(rc, "write", key);
        return db_ && !unsaved_.contains(key) && !groupFailed_;  // a recovery may have stored it
    }
    unsaved_.erase(mark);
    return true;
}

// A key in unsaved_ that is missing from values_ stands for a deletion the file has not taken yet.
// Callers remove the value first.
bool PreferenceStore::Erase(std::string_view key) {
    auto mark = unsaved_.insert(std::string(key)).first;
    if (!db_ || groupFailed_) return false;
    const int rc = EraseRow(key);
    if (rc != SQLITE_DONE) {
        HandleWriteError(rc, "delete", key);
        return db_ && !unsaved_.contains(key) && !groupFailed_;
    }
    unsaved_.erase(mark);
    return true;
}

bool PreferenceStore::FlushUnsaved() {
    // A copy, because the loop erases from unsaved_ and HandleWriteError may clear or refill it.
    const KeySet pending = unsaved_;
    for (const auto& key : pending) {
        if (!db_) return false;
        auto it = values_.find(key);
        // A key still in memory is written; one that is gone was deleted, so its row is deleted
        // too.
        const int rc = it != values_.end() ? WriteRow(key, it->second) : EraseRow(key);
        if (rc != SQLITE_DONE) {
            HandleWriteError(rc, it != values_.end() ? "write" : "delete", key);
            return false;
        }
        unsaved_.erase(key);
    }
    return db_ != nullptr;
}

bool PreferenceStore::Set(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // Equality covers the type as well, so replacing int 1 with float 1 is a change and gets
    // written.
    auto it = values_.find(key);
    // Unchanged and in the file: no write. An unsaved value is tried again.
    if (it != values_.end() && it->second == value && !unsaved_.contains(key))
        return db_ != nullptr && !groupFailed_;
    return Write(key, value);
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    return Set(key, value);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return Set(key, value);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, std::string(value));
}

// A value of another type counts as missing, so the typed getters return their default without
// converting. The result is a copy and stays valid after the lock is released.
template <class T>
std::optional<T> PreferenceStore::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const auto* v = std::get_if<T>(&it->second);
    return v ? std::optional<T>(*v) : std::nullopt;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return Get<int32_t>(key).value_or(defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key).value_or(defaultValue);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = Get<std::string>(key);
    return v ? std::move(*v) : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

PrefKind PreferenceStore::KindOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return PrefKind::None;
    // The numbers follow the order of the alternatives in Value; reordering them means changing
    // this switch.
    switch (it->second.index()) {
        case 0:
            return PrefKind::Int;
        case 1:
            return PrefKind::Float;
        default:
            return PrefKind::String;
    }
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_)
        keys.push_back(key);
    return keys;
}

size_t PreferenceStore::Count() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // Nothing in memory and no deletion pending: the file has no such row, so no write is needed.
    if (it == values_.end() && !unsaved_.contains(key)) return db_ != nullptr && !groupFailed_;
    if (it != values_.end()) values_.erase(it);
    return Erase(key);
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    // Should the file refuse, every key it may still hold is an unsaved deletion.
    KeySet held = std::move(unsaved_);
    for (const auto& [key, value] : values_)
        held.insert(key);
    // Memory is emptied before the file is tried, so the values are gone for readers even when the
    // delete fails.
    values_.clear();
    unsaved_ = std::move(held);
    if (!db_ || groupFailed_) return false;
    sqlite3_stmt* s = db_->eraseAll.stmt;
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        HandleWriteError(rc, "delete", "*");
        return false;
    }
    unsaved_.clear();
    return true;
}

// Retries the unsaved keys, then forces the log into the main file. Inside a group it only notes
// the request, so true there means accepted, not yet on disk.
bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (!groups_.empty()) {
        saveAfterGroup_ = true;  // a checkpoint cannot run inside the open group
        return !groupFailed_;
    }
    if (!FlushUnsaved()) {
        Log::Error("preference store {}: {} values are still in memory only", path_,
                   unsaved_.size());
        return false;
    }
    // A full checkpoint syncs the log, copies it into the file and syncs the file.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_->handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    // A checkpoint can also fail because another connection is busy; the committed rows then
    // remain in the log.
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) {
            Recover("save: " + db_->Error());
            return false;
        }
        Log::Error("preference store {}: save failed: {}", path_, db_->Error());
        return false;
    }
    if (needsDirSync_) {
        // A new file's name is only safe on the disk once its folder is synced too.
        SyncFolder(fs::path(path_).parent_path().string());
        needsDirSync_ = false;
    }
    return true;
}

// Drops every value, pending change and open group, then starts an empty file. Closing the
// connection first abandons any open transaction. The result is the name of the old files, empty
// when nothing was moved, and does not tell whether the fresh store opened.
std::string PreferenceStore::MoveAsideAndStartFresh(std::string_view reason) {
    std::lock_guard lock(mutex_);
    CloseDb();
    values_.clear();
    unsaved_.clear();
    groups_.clear();
    groupFailed_ = false;
    readOnly_ = false;
    const std::string moved = MoveFilesAside(reason);
    std::string error;
    int code = SQLITE_OK;
    if (!TryOpen(error, code, false)) {
        db_.reset();
        Log::Error(
            "preference store {}: a fresh store cannot be made ({}); values are kept in "
            "memory only",
            path_, error);
    }
    return moved;
}

}  // namespace engine
