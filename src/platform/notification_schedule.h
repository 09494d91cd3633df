#pragma once
// The reminder set scheduled when the game loses focus, on the local wall clock:
//   - the next-day message after 24 h; from 23:00 at 22:00 the next day; before 06:00 at
//     22:00 the same day;
//   - three "day 3/5/7" messages at 12:15 on days +2, +4, +6;
//   - three "day 4/6/8" messages at 18:15 on days +3, +5, +7;
//   before 06:00 the six later ones move one day earlier.
// Each message holds alternatives joined by "|||"; every notification takes one at random.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct LocalNotification {
    std::string text;
    int64_t waitSeconds = 0;  // whole seconds from now
};

// `pick(n)` chooses an alternative in [0, n); the engine's Random when not given.
std::vector<LocalNotification> CommonLocalNotifications(double nowLocalSeconds,
                                                        const std::string& morrowMsg,
                                                        const std::string& day357Msg,
                                                        const std::string& day468Msg,
                                                        const std::function<int(int)>& pick = {});

// The alternatives of a "|||"-joined text (one entry for a text without separator).
std::vector<std::string> SplitVariants(const std::string& text);

}  // namespace game
