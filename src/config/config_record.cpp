/*
 * Logs the row that stops a table's parse and fills list columns with rows of the text table.
 */
#include "src/config/config_record.h"

#include "engine/core/log.h"
#include "src/config/string_template.h"

namespace game::config_detail {

void LogDataError(std::string_view table, size_t row, std::string_view what, size_t kept) {
    engine::Log::Error("config table {}: data error at row {}: {}; parse stopped with {} rows kept",
                       table, row, what, kept);
}

void ColumnReader::operator()(std::string_view, TextRowList& f) {
    f.clear();
    // Empty pieces are skipped: "a,,b" gives two entries, an empty column gives none.
    for (std::string_view part : SplitKeepEmpty(columns[next++], ","))
        if (!part.empty()) f.push_back(StringTemplate::Tem(part));
}

}  // namespace game::config_detail
