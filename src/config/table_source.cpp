/*
 * Converts a tab-separated table source into the joined text that the table parser reads.
 * ReadTableSource takes the first line with content as the header and the later ones as rows, and
 * ToConfigText joins the rows. Problems are collected while reading goes on, so one run can report
 * several. Rows with a bad cell are still kept, so callers must look at errors before using the
 * text.
 */
#include "src/config/table_source.h"

#include "engine/core/printable.h"

namespace game {
namespace {

std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find('\t', start);
        // With no further tab, npos as the length takes the rest. "a\t" gives "a" and "", and an
        // empty line one empty cell, so the result is never empty.
        cells.emplace_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return cells;
        start = at + 1;
    }
}

bool Unescape(std::string& cell) {
    // Built aside so that a failed cell keeps its raw text for the error message.
    std::string out;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        if (i + 1 >= cell.size()) return false;
        switch (cell[++i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    cell = std::move(out);
    return true;
}

}  // namespace

TableSource ReadTableSource(std::string_view tsv, std::string_view file,
                            std::vector<std::string>& errors) {
    TableSource source;
    auto error = [&](size_t line, const std::string& what) {
        errors.push_back(std::string(file) + ":" + std::to_string(line) + ": " + what);
    };
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < tsv.size()) {
        size_t end = tsv.find('\n', start);
        if (end == std::string_view::npos) end = tsv.size();
        std::string_view line = tsv.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Drops the rest of a CRLF line end, which would otherwise stick to the last cell.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        // Splitting comes before unescaping, so a tab written as an escape stays inside its cell.
        auto cells = SplitTabs(line);
        for (auto& cell : cells) {
            if (!Unescape(cell))
                error(lineNumber, "bad escape in \"" + engine::Printable(cell) + "\"");
            // Tested after unescaping, on the text that ships: a separator inside a cell would be
            // cut there as a row or column border.
            if (cell.find("%-%") != std::string::npos || cell.find("%^%") != std::string::npos)
                error(lineNumber, "a cell holds a separator: \"" + engine::Printable(cell) + "\"");
        }
        if (source.header.empty()) {
            if (cells.front() != "key") error(lineNumber, "the first header column must be key");
            source.header = std::move(cells);
            continue;
        }
        if (cells.size() != source.header.size()) {
            error(lineNumber, std::to_string(cells.size()) + " cells, the header has " +
                                  std::to_string(source.header.size()));
            continue;
        }
        source.rows.push_back(std::move(cells));
    }
    if (source.header.empty()) error(lineNumber, "no header row");
    return source;
}

std::string ToConfigText(const TableSource& source) {
    std::string text;
    for (size_t r = 0; r < source.rows.size(); ++r) {
        // Separators go between rows only; a closing one would give the parser an extra, empty
        // row. The header is not written, so columns count by position.
        if (r) text += "%-%";
        for (size_t c = 0; c < source.rows[r].size(); ++c) {
            if (c) text += "%^%";
            text += source.rows[r][c];
        }
    }
    return text;
}

std::string TsvToConfigText(std::string_view tsv, std::string_view file,
                            std::vector<std::string>& errors) {
    return ToConfigText(ReadTableSource(tsv, file, errors));
}

}  // namespace game
