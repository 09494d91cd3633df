/*
 * Checks how analytics parameters become text, once comma-joined for the bridge and once for the
 * log, and how a text of variants is split.
 */
#include <gtest/gtest.h>

#include "src/platform/analytics_params.h"
#include "src/platform/notification_schedule.h"

using game::AnalyticsParams;
using game::AnalyticsValue;

TEST(AnalyticsParams, FlattenedForTheBridgeInInsertionOrder) {
    // The log form puts a space after each entry, the last one included.
    struct Case {
        AnalyticsParams params;
        const char* flat;
        const char* log;
    };
    // A float of 0.1f must print as 0.1, without the extra digits it would gain as a double, and 1
    // << 40 needs the 64-bit type.
    const Case cases[] = {
        {{}, "", ""},
        {{{"chapter", 3}}, "chapter,3", "chapter:3 "},
        {{{"chapter", 3}, {"from", "losepanel"}},
         "chapter,3,from,losepanel",
         "chapter:3 from:losepanel "},
        {{{"chapter", 7}, {"event", "win"}}, "chapter,7,event,win", "chapter:7 event:win "},
        {{{"result", true}, {"x", false}}, "result,True,x,False", "result:True x:False "},
        {{{"time", 1.5}, {"f", 0.1f}, {"big", int64_t{1} << 40}},
         "time,1.5,f,0.1,big,1099511627776",
         "time:1.5 f:0.1 big:1099511627776 "},
        // Nothing is escaped: a comma in a value splits it on the other side.
        {{{"name", "a,b"}}, "name,a,b", "name:a,b "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::FlattenParams(c.params), c.flat);
        EXPECT_EQ(game::LogEntries(c.params), c.log);
    }
}

// Two bars are no separator, so "a||b" stays in one piece, and text without a separator comes back
// as a single element.
TEST(SplitVariants, SplitsOnTheTripleBar) {
    EXPECT_EQ(game::SplitVariants("a|||b|||c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(game::SplitVariants("single"), (std::vector<std::string>{"single"}));
    EXPECT_EQ(game::SplitVariants(""), (std::vector<std::string>{""}));
    EXPECT_EQ(game::SplitVariants("a||b"), (std::vector<std::string>{"a||b"}));
}
