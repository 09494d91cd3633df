/*
 * Feeds small tab-separated tables, written as literals, to TsvToConfigText and checks the joined
 * text or, for a malformed source, the start of the first error. Errors come back through the
 * vector passed in, so each conversion gets a new one.
 */
#include "src/config/table_source.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(TableSource, JoinsRowsAndColumnsWithTheTableSeparators) {
    std::vector<std::string> errors;
    const std::string text = TsvToConfigText(
        "# comment\n\nkey\ta\tb\r\nk1\t1\t\nk2\tx y\t\\n\\t\\\\\n# trailing comment\n", "T.tsv",
        errors);
    EXPECT_TRUE(errors.empty());
    // Cells join with %^% and rows with %-%; the header, blank and comment lines leave nothing.
    // The empty last cell of k1 keeps its separator, hence k1%^%1%^% before the row break.
    EXPECT_EQ(text, "k1%^%1%^%%-%k2%^%x y%^%\n\t\\");
}

TEST(TableSource, NoRowsGivesAnEmptyText) {
    std::vector<std::string> errors;
    EXPECT_EQ(TsvToConfigText("key\ttext\n", "T.tsv", errors), "");
    EXPECT_TRUE(errors.empty());
}

TEST(TableSource, ReportsBadSourcesWithFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "T.tsv:0: no header row"},
        {"name\ttext\n", "T.tsv:1: the first header column must be key"},
        {"key\ttext\nk\n", "T.tsv:2: 1 cells, the header has 2"},
        {"key\ttext\nk\ta\tb\n", "T.tsv:2: 3 cells, the header has 2"},
        {"key\ttext\nk\t50%-%\n", "T.tsv:2: a cell holds a separator"},
        {"key\ttext\nk\tx%^%y\n", "T.tsv:2: a cell holds a separator"},
        {"key\ttext\nk\tbad \\q\n", "T.tsv:2: bad escape"},
        {"key\ttext\nk\tends in \\\n", "T.tsv:2: bad escape"},
    };
    for (const auto& [tsv, message] : cases) {
        std::vector<std::string> errors;
        TsvToConfigText(tsv, "T.tsv", errors);
        ASSERT_FALSE(errors.empty()) << tsv;
        // rfind from position 0 matches only a prefix, so a message may carry more detail after
        // the expected words.
        EXPECT_EQ(errors.front().rfind(message, 0), 0u) << errors.front();
    }
}

}  // namespace
}  // namespace game
