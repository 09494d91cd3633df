/*
 * Checks a clock that gives local time as seconds since 1970 and converts between dates and
 * seconds. The clock is either real or set by a test. That choice is static, so a test that sets
 * it must switch back at the end.
 */
#include "engine/core/wall_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace engine {

TEST(WallClock, ReadsTheLocalClockAsIfItWereUniversalTime) {
    WallClock::UseRealClock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local offset from UTC in seconds, daylight saving included.
    const double expected = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
    EXPECT_NEAR(WallClock::LocalSeconds(), expected, 5.0);
}

TEST(WallClock, DatesAndSecondsConvertBothWays) {
    struct Case {
        int y, m, d;
        double seconds;
    };
    const Case cases[] = {{1970, 1, 1, 0}, {2000, 2, 29, 951782400}, {2024, 12, 31, 1735603200}};
    for (const auto& c : cases) {
        EXPECT_EQ(WallClock::SecondsOf(c.y, c.m, c.d), c.seconds);
        // Half a second before midnight must still give the same date.
        const LocalDate d = WallClock::DateOf(c.seconds + 86399.5);
        EXPECT_EQ(d.year, c.y);
        EXPECT_EQ(d.month, c.m);
        EXPECT_EQ(d.day, c.d);
    }
}

TEST(WallClock, TestsCanSetAndAdvanceIt) {
    WallClock::Set(WallClock::SecondsOf(2024, 3, 9, 23, 59, 59));
    EXPECT_EQ(WallClock::Today().day, 9);
    // 23:59:59 plus 1.5 s is 0.5 s into the next day.
    WallClock::Advance(1.5);
    EXPECT_EQ(WallClock::Today().day, 10);
    EXPECT_DOUBLE_EQ(WallClock::LocalSeconds(), WallClock::SecondsOf(2024, 3, 10, 0, 0, 0.5));
    EXPECT_TRUE(WallClock::IsSet());
    WallClock::UseRealClock();
    EXPECT_FALSE(WallClock::IsSet());
}

}  // namespace engine
