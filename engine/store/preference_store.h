#pragma once
// The key-value preference store: a flat map from text keys to 32-bit integers, 32-bit
// floats and texts, kept in an SQLite file. Reads come from memory; every Set and
// DeleteKey is committed to the file before it returns (write-ahead log), so a process
// killed at any moment keeps everything it had set. Save also syncs the file to the disk.
//
// A file that cannot be opened or read is moved aside as "<file>.corrupt-<date>-<time>"
// (never deleted), logged with both paths, and the store starts empty. When even a fresh
// file cannot be made the store keeps its values in memory and logs why.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // The stored value when the key holds that kind, else the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    PrefKind KindOf(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted
    size_t Count() const;

    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes between BeginGroup and CommitGroup reach the file together or not at all (a
    // kill in between loses the whole group). Groups nest; only the outermost commits.
    void BeginGroup();
    void CommitGroup();

    // Makes every committed change durable against a power cut (checkpoint and fsync).
    // Typically well under a millisecond on an SSD; returns false when the disk refused.
    bool Save();

    // Closes the file, moves it aside as "<file>.<reason>-<date>-<time>" and starts empty.
    // Returns the new name of the old file (empty when there was no file).
    std::string MoveAsideAndStartFresh(std::string_view reason);

    const std::string& path() const { return path_; }
    // False while values live in memory only (the file could not be made).
    bool persistent() const;
    // Where a bad file found at open was moved (empty when none was).
    const std::string& movedAsidePath() const { return movedAside_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Db;

    void Set(std::string_view key, Value value);
    template <class T>
    std::optional<T> Get(std::string_view key) const;
    void Open();
    bool TryOpen(std::string& error, bool& busy);
    void Write(std::string_view key, const Value& value);
    void Erase(std::string_view key);
    void HandleWriteError(int rc, std::string_view what, std::string_view key);
    void Recover(std::string_view why);
    std::string MoveFilesAside(std::string_view reason);
    void CloseDb();

    std::string path_;
    std::string movedAside_;
    std::map<std::string, Value, std::less<>> values_;
    std::unique_ptr<Db> db_;
    bool needsDirSync_ = false;
    bool recovering_ = false;
    int groupDepth_ = 0;
    bool saveAfterGroup_ = false;
    mutable std::mutex mutex_;
};

}  // namespace engine
