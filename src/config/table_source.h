#pragma once
// Authoring form of the tables: one tab-separated file per table with a header row.
// Lines starting with '#' and blank lines are skipped; in a cell "\n", "\t" and "\\"
// stand for a line break, a tab and a backslash. The shipped text joins rows with
// "%-%" and columns with "%^%".
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct TableSource {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Reads a tab-separated source; problems go to `errors` as "<file>:<line>: text".
TableSource ReadTableSource(std::string_view tsv, std::string_view file,
                            std::vector<std::string>& errors);

// The shipped table text of a source.
std::string ToConfigText(const TableSource& source);

// Both steps; empty `errors` means the text is good.
std::string TsvToConfigText(std::string_view tsv, std::string_view file,
                            std::vector<std::string>& errors);

}  // namespace game
