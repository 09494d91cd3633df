#pragma once
// The platform object's analytics operations. The platform layer implements them for the
// phone (the native bridge); DesktopAnalytics is the desktop form. AnalyticsManager sends
// through Current().
#include <optional>
#include <string>

#include "src/platform/analytics_params.h"

namespace game {

class AnalyticsPlatform {
  public:
    virtual ~AnalyticsPlatform() = default;

    // Hands the event to the engine's analytics service, then AnalyticsCustom.
    void EngineAnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters);
    void EngineAnalyticsCustom(const std::string& eventName, const std::string& key,
                               const AnalyticsValue& value);
    void EngineAnalyticsCustom(const std::string& eventName);

    // The event as the platform sends it; `parameters` none means no map at all.
    virtual void AnalyticsCustom(const std::string& eventName,
                                 const AnalyticsParams* parameters) = 0;
    virtual void AnalyticsCustom(const std::string& eventName, const std::string& key,
                                 const std::string& value) = 0;
    virtual void AnalyticsCustom(const std::string& eventName) = 0;
    virtual void AnalyticsCustomSingleParam(const std::string& eventName,
                                            const std::string& parameter) = 0;

    // The platform object in use: the one installed, else the desktop form.
    static AnalyticsPlatform& Current();
    // Installs a platform object (not owned; none goes back to the desktop form).
    static void Install(AnalyticsPlatform* platform);

  protected:
    // The engine's own analytics service; there is none on the desktop.
    virtual void EngineService(const std::string& eventName, const AnalyticsParams* parameters);
};

// The bridge's text form of a map: key "," value "," ... with the last comma removed; empty
// for an empty map and none without a map. Nothing is escaped.
std::optional<std::string> FlattenAnalyticsParams(const AnalyticsParams* parameters);

}  // namespace game
