/*
 * Serves local time as one number of seconds, read from the system or frozen at a value in
 * mutex-guarded state shared by the process. Today and Advance read through LocalSeconds, so a
 * frozen value reaches them too.
 */
#include "engine/core/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    std::optional<double> fixed;
};

ClockState& State() {
    static ClockState s;
    return s;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // year's end.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

double WallClock::LocalSeconds() {
    {
        std::lock_guard lock(State().mutex);
        if (State().fixed) return *State().fixed;
    }
    const auto now = std::chrono::system_clock::now();
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t whole = static_cast<std::time_t>(micros / 1000000);
    std::tm local{};
    localtime_r(&whole, &local);
    // The offset is the one in force at that instant, daylight saving included: 12:00 UTC at +3600
    // reads as 13:00.
    return static_cast<double>(local.tm_gmtoff) + static_cast<double>(micros) / 1e6;
}

LocalDate WallClock::DateOf(double localSeconds) {
    // Floor keeps times before 1970 on the right day: -0.5 belongs to 1969-12-31.
    const std::time_t whole = static_cast<std::time_t>(std::floor(localSeconds));
    std::tm tm{};
    gmtime_r(&whole, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

LocalDate WallClock::Today() {
    return DateOf(LocalSeconds());
}

double WallClock::SecondsOf(int year, int month, int day, int hour, int minute, double second) {
    return static_cast<double>(
               DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
               86400.0 +
           hour * 3600.0 + minute * 60.0 + second;
}

void WallClock::Set(double localSeconds) {
    std::lock_guard lock(State().mutex);
    State().fixed = localSeconds;
}

void WallClock::Advance(double seconds) {
    // LocalSeconds and Set each take the lock, which is not recursive, so it must not be held
    // here. Advancing a running clock also freezes it.
    const double now = LocalSeconds();
    Set(now + seconds);
}

void WallClock::UseRealClock() {
    std::lock_guard lock(State().mutex);
    State().fixed.reset();
}

bool WallClock::IsSet() {
    std::lock_guard lock(State().mutex);
    return State().fixed.has_value();
}

}  // namespace engine
