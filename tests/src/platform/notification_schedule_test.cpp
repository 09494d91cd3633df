/*
 * Checks the waits and texts of the seven reminders computed from one local time, and the
 * splitting of a message into its alternatives. The list has a fixed order: the next-day message
 * first, then three reminders at 12:15, then three at 18:15. Expected waits are written as gaps
 * between two wall clock times, so they can be read as dates.
 */
#include <gtest/gtest.h>

#include "engine/core/wall_clock.h"
#include "src/platform/notification_schedule.h"

using engine::WallClock;

namespace {

// The wait times of the seven reminders for a local time of day on 2024-05-10.
std::vector<int64_t> WaitsAt(int hour, int minute) {
    const double now = WallClock::SecondsOf(2024, 5, 10, hour, minute);
    std::vector<int64_t> waits;
    for (const auto& n : game::CommonLocalNotifications(now, "m", "a", "b", [](int) { return 0; }))
        waits.push_back(n.waitSeconds);
    return waits;
}

int64_t Until(int hour, int minute, int day, int atHour, int atMinute) {
    return static_cast<int64_t>(WallClock::SecondsOf(2024, 5, day, atHour, atMinute) -
                                WallClock::SecondsOf(2024, 5, 10, hour, minute));
}

}  // namespace

TEST(NotificationSchedule, DaytimeRemindsAfterADayThenAtNoonAndEvening) {
    // The dates interleave: noon reminders on the 12th, 14th and 16th, evening ones on the 13th,
    // 15th and 17th. The first noon one is two days and 15 minutes away, 173700 seconds.
    EXPECT_EQ(WaitsAt(12, 0),
              (std::vector<int64_t>{86400, Until(12, 0, 12, 12, 15), Until(12, 0, 14, 12, 15),
                                    Until(12, 0, 16, 12, 15), Until(12, 0, 13, 18, 15),
                                    Until(12, 0, 15, 18, 15), Until(12, 0, 17, 18, 15)}));
    // 06:00 and 22:59 still count as daytime, unlike 05:59 and 23:30 in the tests below.
    EXPECT_EQ(WaitsAt(6, 0)[0], 86400);
    EXPECT_EQ(WaitsAt(22, 59)[0], 86400);
}

TEST(NotificationSchedule, At2330TheNextDayMessageIsDueAt22NextDay) {
    const auto waits = WaitsAt(23, 30);
    EXPECT_EQ(waits[0], Until(23, 30, 11, 22, 0));
    // 22.5 hours of 3600 seconds each.
    EXPECT_EQ(waits[0], 81000);
    EXPECT_EQ(waits[1], Until(23, 30, 12, 12, 15));
    EXPECT_EQ(waits[6], Until(23, 30, 17, 18, 15));
}

TEST(NotificationSchedule, At0300EverythingMovesOneDayEarlier) {
    const auto waits = WaitsAt(3, 0);
    EXPECT_EQ(waits[0], Until(3, 0, 10, 22, 0));  // the same day
    EXPECT_EQ(waits[0], 19 * 3600);
    EXPECT_EQ(waits,
              (std::vector<int64_t>{19 * 3600, Until(3, 0, 11, 12, 15), Until(3, 0, 13, 12, 15),
                                    Until(3, 0, 15, 12, 15), Until(3, 0, 12, 18, 15),
                                    Until(3, 0, 14, 18, 15), Until(3, 0, 16, 18, 15)}));
    // One minute before 06:00 is still the early case: 16 hours and 1 minute, 57660 seconds, and
    // not a full day.
    EXPECT_EQ(WaitsAt(5, 59)[0], Until(5, 59, 10, 22, 0));
}

TEST(NotificationSchedule, EachReminderTakesOneAlternativeOfItsMessage) {
    int calls = 0;
    // The picker gets the number of alternatives and returns an index: 0 % 2 picks m1, then 1 % 3,
    // 2 % 3 and 3 % 3 pick a2, a3 and a1.
    const auto list =
        game::CommonLocalNotifications(WallClock::SecondsOf(2024, 1, 1, 12), "m1|||m2",
                                       "a1|||a2|||a3", "b", [&](int n) { return (calls++) % n; });
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].text, "m1");
    EXPECT_EQ(list[1].text, "a2");
    EXPECT_EQ(list[2].text, "a3");
    EXPECT_EQ(list[3].text, "a1");
    for (int i = 4; i < 7; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i)].text, "b");
}

TEST(SplitVariants, SplitsOnTheTripleBar) {
    EXPECT_EQ(game::SplitVariants("a|||b|||c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(game::SplitVariants("single"), (std::vector<std::string>{"single"}));
    // Empty text still gives one entry, so there is an alternative to pick even then.
    EXPECT_EQ(game::SplitVariants(""), (std::vector<std::string>{""}));
    EXPECT_EQ(game::SplitVariants("a||b"), (std::vector<std::string>{"a||b"}));
}
