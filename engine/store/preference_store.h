#pragma once
// The key-value preference store: a flat map from text keys to 32-bit integers, 32-bit
// floats and texts, kept in an SQLite file. Reads come from memory; every Set and
// DeleteKey is committed to the file before it returns (write-ahead log), so a process
// killed at any moment keeps everything it had set. Save also syncs the file to the disk.
//
// A file that cannot be opened or read is moved aside as "<file>.corrupt-<date>-<time>"
// (never deleted), logged with both paths, and the store starts empty. When even a fresh
// file cannot be made the store keeps its values in memory and logs why. A good file in a
// folder (or on a disk) that cannot be written is read as it is and never moved: its values
// are there, and what the game changes is kept in memory only.
//
// A write the file refused (disk full, read-only file) leaves its value in memory, marked
// unsaved; the next write of that key, or Save, tries again.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefKind { None, Int, Float, String };

class PreferenceStore {
  public:
    // Opens (or creates) the store file at `path`; never throws.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // True once the value is in the file (inside a group: in the group's pending write);
    // false while it lives in memory only.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // The stored value when the key holds that kind, else the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    PrefKind KindOf(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted
    size_t Count() const;

    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Writes between BeginGroup and CommitGroup reach the file together or not at all (a
    // kill in between loses the whole group). Groups nest; only the outermost commits.
    // When any step of a group fails (it cannot start, a write or the commit is refused)
    // the failure is logged and the whole group is undone, in the file and in memory, so
    // memory matches the file again. RollbackGroup undoes the innermost group on purpose.
    // BeginGroup and CommitGroup return false when the group is not (or will not be) stored.
    bool BeginGroup();
    bool CommitGroup();
    void RollbackGroup();

    // Writes what is still unsaved, then makes every committed change durable against a
    // power cut (checkpoint and fsync). Typically well under a millisecond on an SSD;
    // returns false when the disk refused or a value is still in memory only.
    bool Save();

    // Closes the file, moves it aside as "<file>.<reason>-<date>-<time>" and starts empty.
    // Returns the new name of the old file (empty when there was no file).
    std::string MoveAsideAndStartFresh(std::string_view reason);

    const std::string& path() const { return path_; }
    // False while values live in memory only (the file could not be made or written).
    bool persistent() const;
    // True when a good file was read from a place that cannot be written.
    bool readOnly() const;
    // Keys whose value (or deletion) is in memory only.
    size_t unsavedCount() const;
    // Where a bad file found at open was moved (empty when none was).
    const std::string& movedAsidePath() const { return movedAside_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Db;

    using Values = std::map<std::string, Value, std::less<>>;
    using KeySet = std::set<std::string, std::less<>>;
    // What memory held when a group began, to undo it.
    struct GroupStart {
        Values values;
        KeySet unsaved;
    };

    bool Set(std::string_view key, Value value);
    template <class T>
    std::optional<T> Get(std::string_view key) const;
    void Open();
    bool TryOpen(std::string& error, int& code, bool readOnly);
    void OpenInReadOnlyPlace(const std::string& error);
    int WriteRow(std::string_view key, const Value& value);
    int EraseRow(std::string_view key);
    bool Write(std::string_view key, const Value& value);
    bool Erase(std::string_view key);
    bool FlushUnsaved();
    void HandleWriteError(int rc, std::string_view what, std::string_view key);
    void FailGroup(std::string why);
    void UndoGroups(std::string_view why);
    int ExecGroupStep(const std::string& sql);
    void Recover(std::string_view why);
    std::string MoveFilesAside(std::string_view reason);
    void CloseDb();

    std::string path_;
    std::string movedAside_;
    Values values_;
    KeySet unsaved_;
    std::unique_ptr<Db> db_;
    bool readOnly_ = false;
    bool needsDirSync_ = false;
    bool recovering_ = false;
    std::vector<GroupStart> groups_;
    bool groupFailed_ = false;
    std::string groupError_;
    bool saveAfterGroup_ = false;
    mutable std::mutex mutex_;
};

}  // namespace engine
