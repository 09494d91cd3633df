#include "engine/store/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <unistd.h>
#include <utility>

#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Marks files this store created, so a foreign SQLite file is not mistaken for ours.
constexpr int32_t kApplicationId = 0x52535046;  // "RSPF"
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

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

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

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

    std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    // Runs a one-column query and hands back its first row as text.
    int QueryText(const char* sql, std::string& out) {
        Statement s;
        int rc = sqlite3_prepare_v2(handle, sql, -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(s.stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            return SQLITE_OK;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    Open();
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::CloseDb() {
    db_.reset();
}

bool PreferenceStore::persistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::string PreferenceStore::MoveFilesAside(std::string_view reason) {
    std::error_code ec;
    const std::string stamp = std::string(reason) + "-" + LocalStamp();
    std::string target = path_ + "." + stamp;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = path_ + "." + stamp + "-" + std::to_string(n);
    // Companions keep SQLite's naming beside the moved file, so it still opens as it was.
    const bool hadMain = fs::exists(path_, ec);
    if (hadMain) {
        fs::rename(path_, target, ec);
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

bool PreferenceStore::TryOpen(std::string& error, bool& busy) {
    busy = false;
    std::error_code ec;
    const bool existed = fs::exists(path_, ec) && fs::file_size(path_, ec) > 0;
    auto db = std::make_unique<Db>();
    int rc = sqlite3_open_v2(path_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    auto fail = [&](int code, std::string_view step) {
        busy = IsBusy(code);
        error = std::string(step) + ": " + db->Error();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db->handle, 1);
    sqlite3_busy_timeout(db->handle, 2000);

    std::string appId, tables;
    if ((rc = db->QueryText("PRAGMA application_id", appId)) != SQLITE_OK)
        return fail(rc, "header");
    if ((rc = db->QueryText("SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK)
        return fail(rc, "schema");
    const bool fresh = tables == "0";
    if (!fresh && appId != std::to_string(kApplicationId)) {
        error = "not a preference store (application id " + appId + ")";
        return false;
    }

    std::string check;
    if ((rc = db->QueryText("PRAGMA quick_check", check)) != SQLITE_OK)
        return fail(rc, "integrity check");
    if (check != "ok") {
        error = "integrity check: " + check;
        return false;
    }

    // Only a file known to be ours is switched to write-ahead logging.
    std::string mode;
    if ((rc = db->QueryText("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
        return fail(rc, "journal mode");
    if (mode != "wal") {
        error = "journal mode: the file refused write-ahead logging (" + mode + ")";
        return false;
    }
    // Commits reach the log at once (safe against a killed process); Save syncs them.
    if ((rc = db->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");

    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) +
            ";"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
            "COMMIT;";
        if ((rc = db->Exec(create.c_str())) != SQLITE_OK) return fail(rc, "create");
        needsDirSync_ = true;
    }

    std::map<std::string, Value, std::less<>> loaded;
    {
        Statement all;
        rc = sqlite3_prepare_v2(db->handle, "SELECT key, value FROM prefs", -1, &all.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "read");
        while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
            std::string key = k ? k : "";
            switch (sqlite3_column_type(all.stmt, 1)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(all.stmt, 1);
                    if (v < INT32_MIN || v > INT32_MAX) {
                        Log::Warning(
                            "preference store {}: key \"{}\" holds {} beyond 32 bits; "
                            "ignored",
                            path_, key, static_cast<long long>(v));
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
                    const int n = sqlite3_column_bytes(all.stmt, 1);
                    loaded[key] = std::string(t ? t : "", static_cast<size_t>(n));
                    break;
                }
                default:
                    Log::Warning(
                        "preference store {}: key \"{}\" holds no int, float or text; "
                        "ignored",
                        path_, key);
            }
        }
        if (rc != SQLITE_DONE) return fail(rc, "read");
    }

    const char* upsert =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value=excluded.value";
    if ((rc = sqlite3_prepare_v3(db->handle, upsert, -1, SQLITE_PREPARE_PERSISTENT,
                                 &db->upsert.stmt, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db->handle, "DELETE FROM prefs WHERE key=?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &db->erase.stmt, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db->handle, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT,
                                 &db->eraseAll.stmt, nullptr)) != SQLITE_OK)
        return fail(rc, "prepare");

    if (!existed) needsDirSync_ = true;
    values_ = std::move(loaded);
    db_ = std::move(db);
    return true;
}

void PreferenceStore::Open() {
    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    // A log without its database could be replayed into the fresh file: keep it apart.
    if (!fs::exists(path_, ec) && fs::exists(path_ + "-wal", ec)) MoveFilesAside("orphan");

    std::string error;
    bool busy = false;
    if (TryOpen(error, busy)) return;
    db_.reset();
    if (busy) {
        Log::Error(
            "preference store {} is locked by another process ({}); values are kept in "
            "memory only",
            path_, error);
        return;
    }
    Recover(error);
}

void PreferenceStore::Recover(std::string_view why) {
    CloseDb();
    const std::string moved = MoveFilesAside("corrupt");
    if (!moved.empty()) movedAside_ = moved;
    Log::Error(
        "preference store {} cannot be read ({}); moved aside to {}; starting a fresh "
        "store",
        path_, why, moved.empty() ? std::string("(nothing moved)") : moved);
    auto kept = std::move(values_);
    std::string error;
    bool busy = false;
    if (!TryOpen(error, busy)) {
        db_.reset();
        values_ = std::move(kept);
        Log::Error(
            "preference store {}: a fresh store cannot be made either ({}); values are "
            "kept in memory only",
            path_, error);
        return;
    }
    if (kept.empty()) return;
    // Damage found while running: what the game already holds goes into the fresh file.
    values_.clear();
    recovering_ = true;
    db_->Exec("BEGIN IMMEDIATE");
    for (auto& [key, value] : kept)
        Write(key, value);
    if (db_) db_->Exec("COMMIT");
    recovering_ = false;
}

void PreferenceStore::BeginGroup() {
    std::lock_guard lock(mutex_);
    if (groupDepth_++ == 0 && db_) db_->Exec("BEGIN IMMEDIATE");
}

void PreferenceStore::CommitGroup() {
    bool save = false;
    {
        std::lock_guard lock(mutex_);
        if (groupDepth_ == 0 || --groupDepth_ > 0) return;
        if (db_) db_->Exec("COMMIT");
        save = std::exchange(saveAfterGroup_, false);
    }
    if (save) Save();
}

void PreferenceStore::HandleWriteError(int rc, std::string_view what, std::string_view key) {
    if (IsDamage(rc) && !recovering_) {
        Recover(std::string(what) + " \"" + std::string(key) + "\": " + db_->Error());
        return;
    }
    Log::Error("preference store {}: {} \"{}\" failed: {}; the value is kept in memory", path_,
               what, key, db_->Error());
}

void PreferenceStore::Write(std::string_view key, const Value& value) {
    values_.insert_or_assign(std::string(key), value);
    if (!db_) return;
    sqlite3_stmt* s = db_->upsert.stmt;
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
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) HandleWriteError(rc, "write", key);
}

void PreferenceStore::Erase(std::string_view key) {
    if (!db_) return;
    sqlite3_stmt* s = db_->erase.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) HandleWriteError(rc, "delete", key);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;  // unchanged: no write
    Write(key, value);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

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

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Erase(key);
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    if (!db_) return;
    sqlite3_stmt* s = db_->eraseAll.stmt;
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) HandleWriteError(rc, "delete", "*");
}

bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (groupDepth_ > 0) {
        saveAfterGroup_ = true;  // a checkpoint cannot run inside the open group
        return true;
    }
    // A full checkpoint syncs the log, copies it into the file and syncs the file.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_->handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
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

std::string PreferenceStore::MoveAsideAndStartFresh(std::string_view reason) {
    std::lock_guard lock(mutex_);
    CloseDb();
    values_.clear();
    const std::string moved = MoveFilesAside(reason);
    std::string error;
    bool busy = false;
    if (!TryOpen(error, busy)) {
        db_.reset();
        Log::Error(
            "preference store {}: a fresh store cannot be made ({}); values are kept in "
            "memory only",
            path_, error);
    }
    return moved;
}

}  // namespace engine
