#pragma once
// The device's wall clock as the game reads it: the local date and time taken as if it
// were universal time, in seconds since 1970-01-01 00:00:00 with fractions (about 1.7e9 in
// 2024). Cooldowns, elapsed times and the login-day count are built on it, so tests can
// set it.
#include <optional>

namespace engine {

struct LocalDate {
    int year = 1970;  // e.g. 2024
    int month = 1;    // 1..12
    int day = 1;      // 1..31
};

class WallClock {
  public:
    // Local clock reading in seconds since 1970 (no time-zone correction).
    static double LocalSeconds();
    // The calendar date of LocalSeconds().
    static LocalDate Today();
    static LocalDate DateOf(double localSeconds);
    // Seconds since 1970 of a local date and time (inverse of DateOf for whole days).
    static double SecondsOf(int year, int month, int day, int hour = 0, int minute = 0,
                            double second = 0);

    // Tests: freeze the clock at a reading, move it, or go back to the real clock.
    static void Set(double localSeconds);
    static void Advance(double seconds);
    static void UseRealClock();
    static bool IsSet();
};

}  // namespace engine
