#pragma once
// Offline earnings: the application records when it leaves the foreground; the panel that
// would pay for the time away is opened by nothing in this game, so OpenGame does nothing.
#include <string_view>

namespace game {

class OfflineEarningsPanel {
  public:
    // Tag of the panel's timers.
    static constexpr std::string_view kTimerTag = "OfflineEarningsPanel";

    // The app lost focus or paused: stop the panel's timers, close an open panel, and keep
    // the first departure time not yet paid ("OfflineEarnings").
    static void CloseGame();
    // The app came back (or the main scene started): nothing opens the panel.
    static void OpenGame() {}
};

}  // namespace game
