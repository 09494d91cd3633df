#include "src/app/command_line.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct Case {
    std::vector<std::string> args;
    std::optional<std::string> lang;
    std::optional<std::string> dumpTable;
    std::string error;
};

TEST(CommandLine, ReadsLangAndDumpTableAndLeavesOtherFlagsAlone) {
    using S = std::optional<std::string>;
    const Case cases[] = {
        {{"railshot"}, S{}, S{}, ""},
        {{"railshot", "--lang", "chinese"}, "chinese", S{}, ""},
        {{"railshot", "--lang=english", "--dump-table", "WeaponTemplate"},
         "english",
         "WeaponTemplate",
         ""},
        {{"railshot", "--headless", "--dump-table=SkinTemplate", "--size", "540x960"},
         S{},
         "SkinTemplate",
         ""},
        {{"railshot", "--lang", "french"},
         "french",
         S{},
         "--lang must be english or chinese, not \"french\""},
        {{"railshot", "--lang", "Chinese"},
         "Chinese",
         S{},
         "--lang must be english or chinese, not \"Chinese\""},
        {{"railshot", "--lang"}, S{}, S{}, "--lang needs a value"},
        {{"railshot", "--dump-table"}, S{}, S{}, "--dump-table needs a value"},
        {{"railshot", "--dump-table="}, S{}, "", "--dump-table needs a table name"},
        {{"railshot", "--language", "x", "--langx"}, S{}, S{}, ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(line.lang, c.lang) << joined;
        EXPECT_EQ(line.dumpTable, c.dumpTable) << joined;
        EXPECT_EQ(line.error, c.error) << joined;
    }
}

}  // namespace
}  // namespace game
