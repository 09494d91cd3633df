/*
 * Prints configuration tables as text for the command line. Each table type is wrapped in a
 * TableEntry, whose functions hide the type, so the printing code handles all tables alike. On a
 * dump, the entry turns every row into strings through the type's Fields visitor and the Cell
 * overloads; the column widths are then measured over all rows before the first line is written.
 */
#include "src/config/config_cli.h"

#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>

#include "src/config/config_tables.h"

namespace game {
namespace {

// One overload for each kind of field a table can hold. They stand ahead of Entry because, for
// types such as float or std::string, a template finds only the overloads declared before it. A
// new field type needs its own overload here.
std::string Cell(const std::string& s) {
    return s;
}
std::string Cell(int32_t i) {
    return std::to_string(i);
}
std::string Cell(bool b) {
    return b ? "True" : "False";
}
std::string Cell(float f) {
    // The stream drops trailing zeros: 0.5 prints as "0.5", where std::to_string would give
    // "0.500000".
    std::ostringstream o;
    o << f;
    return o.str();
}
template <GameEnum E>
std::string Cell(E e) {
    return EnumName(e);
}
std::string Cell(const TextRowList& rows) {
    std::string joined;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The comma is written even when the row is null, so the positions stay visible: a, null,
        // b prints as "a,,b".
        if (i) joined += ",";
        if (rows[i]) joined += rows[i]->key;
    }
    return joined;
}

// Line breaks and tabs would break the alignment; show them escaped.
std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Display width of UTF-8 text: wide (CJK) characters take two cells.
size_t Width(const std::string& s) {
    size_t width = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte tell the length of the sequence. Three and four byte
        // sequences count as wide: "A" followed by one Chinese character is 4 bytes but 3 cells.
        // Only lead bytes are read, so a sequence cut off at the end just finishes the loop.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        width += len >= 3 ? 2 : 1;
        i += len;
    }
    return width;
}

struct TableEntry {
    std::string name;
    std::function<std::vector<std::vector<std::string>>()> rows;  // header first
    std::function<size_t()> count;
};

template <class T>
TableEntry Entry(std::string name) {
    TableEntry e;
    e.name = std::move(name);
    e.rows = [] {
        std::vector<std::vector<std::string>> table;
        std::vector<std::string> header{"key"};
        // A default row serves only to have Fields name the columns. Header and rows go through
        // the same visitor, so their columns match, and an empty table still yields its header.
        T probe;
        T::Fields(probe, [&](std::string_view field, const auto&) { header.emplace_back(field); });
        table.push_back(std::move(header));
        for (const auto& row : T::Lis()) {
            std::vector<std::string> cells{Printable(row->key)};
            T::Fields(*row, [&](std::string_view, const auto& f) {
                cells.push_back(Printable(Cell(f)));
            });
            table.push_back(std::move(cells));
        }
        return table;
    };
    e.count = [] { return T::Dic().size(); };
    return e;
}

const std::vector<TableEntry>& Tables() {
    // Built once, on first use; building it reads no table. The order is the load order in
    // ConfigManager::Initialize and must follow it, since ConfigTableNames promises that order.
    static const std::vector<TableEntry> tables = {
        Entry<AwardTemplate>("AwardTemplate"),       Entry<ExpTemplate>("ExpTemplate"),
        Entry<MapAirTemplate>("MapAirTemplate"),     Entry<MapAwardTemplate>("MapAwardTemplate"),
        Entry<MapTemplate>("MapTemplate"),           Entry<MessageTemplate>("MessageTemplate"),
        Entry<PasswordTemplate>("PasswordTemplate"), Entry<PendantTemplate>("PendantTemplate"),
        Entry<SignInTemplate>("SignInTemplate"),     Entry<SkinTemplate>("SkinTemplate"),
        Entry<SoundTemplate>("SoundTemplate"),       Entry<StringTemplate>("StringTemplate"),
        Entry<TaskTemplate>("TaskTemplate"),         Entry<WeaponTemplate>("WeaponTemplate"),
    };
    return tables;
}

}  // namespace

std::vector<std::string> ConfigTableNames() {
    std::vector<std::string> names;
    for (const auto& t : Tables())
        names.push_back(t.name);
    return names;
}

bool DumpConfigTable(const std::string& name, std::ostream& out, std::ostream& err) {
    const auto& tables = Tables();
    auto it = std::find_if(tables.begin(), tables.end(),
                           [&](const TableEntry& t) { return t.name == name; });
    if (it == tables.end()) {
        err << "unknown table \"" << name << "\"; valid names:";
        for (const auto& t : tables)
            err << " " << t.name;
        err << "\n";
        return false;
    }
    const auto rows = it->rows();
    // front() is valid even for an empty table, because the header always comes first.
    std::vector<size_t> widths(rows.front().size(), 0);
    for (const auto& r : rows)
        for (size_t c = 0; c < r.size(); ++c)
            widths[c] = std::max(widths[c], Width(r[c]));
    for (const auto& r : rows) {
        std::string line;
        for (size_t c = 0; c < r.size(); ++c) {
            line += r[c];
            // The subtraction cannot wrap, as widths[c] is the maximum over this very column. With
            // width 6, a cell of 3 gets 5 spaces. The last column is left unpadded to avoid
            // trailing blanks.
            if (c + 1 < r.size()) line += std::string(widths[c] - Width(r[c]) + 2, ' ');
        }
        out << line << "\n";
    }
    return true;
}

void PrintConfigSummary(std::ostream& out) {
    size_t width = 0;
    // Byte length is enough here because the table names are ASCII. The longest has 16 characters,
    // so the counts start after 18.
    for (const auto& t : Tables())
        width = std::max(width, t.name.size());
    for (const auto& t : Tables())
        out << std::left << std::setw(static_cast<int>(width + 2)) << t.name << t.count() << "\n";
}

}  // namespace game
