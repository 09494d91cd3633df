/*
 * Builds the reminder set as texts paired with waits in seconds. The current time is split into
 * local midnight and hour, the hour selects the case, and each target time is turned back into a
 * wait. Texts come from SplitVariants, with one choice per notification.
 */
#include "src/platform/notification_schedule.h"

#include <cmath>

#include "engine/core/random.h"

namespace game {

namespace {
constexpr double kDay = 86400.0;
constexpr double kHour = 3600.0;
}  // namespace

std::vector<std::string> SplitVariants(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find("|||", start)) != std::string::npos; start = at + 3)
        parts.push_back(text.substr(start, at - start));
    // The rest is added even when empty, so the result has at least one entry: "a|||b" gives "a"
    // and "b".
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<LocalNotification> CommonLocalNotifications(double now, const std::string& morrowMsg,
                                                        const std::string& day357Msg,
                                                        const std::string& day468Msg,
                                                        const std::function<int(int)>& pick) {
    auto choose = [&](const std::string& message) {
        const auto variants = SplitVariants(message);
        const int n = static_cast<int>(variants.size());
        int i = pick ? pick(n) : engine::Random::Range(0, n);
        // An out-of-range pick falls back to the first alternative, which exists.
        if (i < 0 || i >= n) i = 0;
        return variants[static_cast<size_t>(i)];
    };
    const double dayStart = std::floor(now / kDay) * kDay;
    const int hour = static_cast<int>((now - dayStart) / kHour);
    // Truncated like a time span's whole seconds.
    auto until = [now](double at) { return static_cast<int64_t>(at - now); };

    std::vector<LocalNotification> out;
    int64_t morrowWait = 0;
    if (hour >= 6 && hour <= 22)
        morrowWait = static_cast<int64_t>(kDay);
    else if (hour == 23)
        morrowWait = until(dayStart + kDay + 22 * kHour);
    else
        morrowWait = until(dayStart + 22 * kHour);
    out.push_back({choose(morrowMsg), morrowWait});

    // At 02:00 the first 12:15 message is 34 h 15 min away, 123300 s.
    const int early = hour < 6 ? 1 : 0;
    for (int d : {2, 4, 6})
        out.push_back(
            {choose(day357Msg), until(dayStart + (d - early) * kDay + 12 * kHour + 15 * 60)});
    for (int d : {3, 5, 7})
        out.push_back(
            {choose(day468Msg), until(dayStart + (d - early) * kDay + 18 * kHour + 15 * 60)});
    return out;
}

}  // namespace game
