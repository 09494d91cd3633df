#pragma once
// The front door of analytics: the event name is prefix + "_" + event part, an event can
// be limited to once per installation (marker prefix + "-" + event in the preference store,
// written before sending), and the event goes to the platform object.
#include <string>

#include "src/platform/analytics_params.h"

namespace game {

class AnalyticsManager {
  public:
    static void Send(const std::string& prefix, const std::string& events,
                     const AnalyticsParams& parameters, bool isOnce);
    // The same with an empty event part (the name ends with "_").
    static void Send(const std::string& prefix, const AnalyticsParams& parameters, bool isOnce);
    // The same with no parameter map.
    static void Send(const std::string& prefix, const std::string& events, bool isOnce);
    // Straight to the platform object, without prefix or marker.
    static void EngineAnalyticsCustom(const std::string& eventName,
                                      const AnalyticsParams& parameters);

    static std::string EventName(const std::string& prefix, const std::string& events);

  private:
    static void SendEvent(const std::string& prefix, const std::string& events,
                          const AnalyticsParams* parameters, bool isOnce);
};

}  // namespace game
