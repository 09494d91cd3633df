#pragma once
// Shape shared by the fourteen tables: one record per row plus class-wide state
// (`msData`, `sCSV`, `sInitialized`) and the lookups `Tem`, `Lis` and `Dic`.
// A record type T derives from ConfigRecord<T>, names its table in kTableName and
// lists its columns once in Fields(); parsing and dumping both walk that list.
#include <charconv>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/printable.h"
#include "src/config/config_dictionary.h"
#include "src/config/config_enums.h"
#include "src/config/config_manager.h"
#include "src/config/config_parse.h"

namespace game {

struct StringTemplate;
using TextRowList = std::vector<std::shared_ptr<const StringTemplate>>;

namespace config_detail {

// Row numbers count from 1 in text order.
void LogDataError(std::string_view table, size_t row, std::string_view what, size_t kept);

// Sets each field from its column by the rule of its kind.
struct ColumnReader {
    const std::vector<std::string_view>& columns;
    size_t next = 1;

    void operator()(std::string_view, std::string& f) { f = std::string(columns[next++]); }
    void operator()(std::string_view, int32_t& f) { f = ParseConfigInt(columns[next++]); }
    void operator()(std::string_view, float& f) { f = ParseConfigFloat(columns[next++]); }
    void operator()(std::string_view, bool& f) { f = ParseConfigBool(columns[next++]); }
    template <GameEnum E>
    void operator()(std::string_view, E& f) {
        f = ParseEnum<E>(columns[next++]);
    }
    // Comma-separated text keys, resolved through the text table.
    void operator()(std::string_view, TextRowList& f);
};

struct FieldCounter {
    size_t count = 0;
    template <class F>
    void operator()(std::string_view, const F&) {
        ++count;
    }
};

inline void AppendKeyText(std::string& out, std::string_view key) {
    out += key;
}
inline void AppendKeyText(std::string& out, const char* key) {
    out += key;
}
inline void AppendKeyText(std::string& out, const std::string& key) {
    out += key;
}
template <std::integral I>
requires(!std::same_as<I, bool>) void AppendKeyText(std::string& out, I key) {
    out += std::to_string(key);
}
template <std::floating_point F>
void AppendKeyText(std::string& out, F key) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, key);
    out.append(buffer, ec == std::errc() ? end : buffer);
}
template <GameEnum E>
void AppendKeyText(std::string& out, E key) {
    out += EnumName(key);
}

template <class... K>
std::string JoinKeys(const K&... keys) {
    std::string joined;
    bool first = true;
    ((joined += first ? "" : ":", first = false, AppendKeyText(joined, keys)), ...);
    return joined;
}

}  // namespace config_detail

template <class T>
class ConfigRecord {
  public:
    using Ptr = std::shared_ptr<const T>;

    std::string key;

    // Stores the text; the table parses it on its next lookup and keeps its old rows until then.
    static void SetSerializeCsv(std::string text) {
        State().sCSV = std::move(text);
        State().sInitialized = false;
    }

    // Makes sure the texts are read, then parses this table's text once.
    static void Serialize() {
        ConfigManager::Initialize();
        auto& s = State();
        if (s.sInitialized) return;
        s.sInitialized = true;
        s.msData.Clear();
        Parse(s.sCSV, s.msData);
    }

    // The row whose key is the keys' text forms joined by ':', or none.
    template <class... K>
    requires(sizeof...(K) >= 1) static Ptr Tem(const K&... keys) {
        Serialize();
        if constexpr (sizeof...(K) == 1 &&
                      (std::is_convertible_v<const K&, std::string_view> && ...))
            return State().msData.Find(std::string_view(keys...));
        else
            return State().msData.Find(config_detail::JoinKeys(keys...));
    }

    // Rows whose leading ':'-separated key parts equal the keys, in text order; every row
    // for no keys. The key 1 matches the rows 1 and 1:x, never 10.
    template <class... K>
    static std::vector<Ptr> Lis(const K&... keys) {
        Serialize();
        const auto& rows = State().msData.Rows();
        if constexpr (sizeof...(K) == 0) {
            return rows;
        } else {
            const std::string prefix = config_detail::JoinKeys(keys...);
            std::vector<Ptr> found;
            for (const auto& row : rows) {
                const std::string& k = row->key;
                if (k.size() >= prefix.size() && k.compare(0, prefix.size(), prefix) == 0 &&
                    (k.size() == prefix.size() || k[prefix.size()] == ':'))
                    found.push_back(row);
            }
            return found;
        }
    }

    static const ConfigDictionary<T>& Dic() {
        Serialize();
        return State().msData;
    }

    static const std::string& sCSV() { return State().sCSV; }
    static bool sInitialized() { return State().sInitialized; }

    // Number of columns after the key.
    static size_t FieldCount() {
        static const size_t count = [] {
            T probe;
            config_detail::FieldCounter counter;
            T::Fields(probe, counter);
            return counter.count;
        }();
        return count;
    }

    // Parses a text into rows; a data error stops at the failing row and keeps the rows before.
    // An empty text (a table whose resource was missing) is an empty table.
    static void Parse(std::string_view text, ConfigDictionary<T>& into) {
        if (text.empty()) return;
        const size_t needed = 1 + FieldCount();
        size_t rowNumber = 0;
        for (std::string_view line : SplitKeepEmpty(text, kRowSeparator)) {
            ++rowNumber;
            const auto columns = SplitKeepEmpty(line, kColumnSeparator);
            if (columns.size() < needed) {
                config_detail::LogDataError(T::kTableName, rowNumber,
                                            "key \"" + engine::Printable(columns[0]) + "\" has " +
                                                std::to_string(columns.size()) +
                                                " columns, needs " + std::to_string(needed),
                                            into.size());
                return;
            }
            auto row = std::make_shared<T>();
            row->key = std::string(columns[0]);
            if (into.Contains(row->key)) {
                config_detail::LogDataError(
                    T::kTableName, rowNumber,
                    "key \"" + engine::Printable(row->key) + "\" already stands in the table",
                    into.size());
                return;
            }
            config_detail::ColumnReader reader{columns};
            T::Fields(*row, reader);
            if constexpr (requires { row->OnParsed(); }) row->OnParsed();
            into.Add(std::move(row));
        }
    }

  private:
    struct TableState {
        ConfigDictionary<T> msData;
        std::string sCSV;
        bool sInitialized = false;
    };
    static TableState& State() {
        static TableState state;
        return state;
    }
};

}  // namespace game
