#include "src/platform/desktop_analytics.h"

#include "src/platform/desktop_analytics_log.h"

namespace game {

std::string DesktopAnalytics::TodayFile() {
    return DesktopAnalyticsLog::FilePath();
}

void DesktopAnalytics::AnalyticsCustom(const std::string& eventName,
                                       const AnalyticsParams* parameters) {
    const std::string entries = parameters ? LogEntries(*parameters) : std::string();
    DesktopAnalyticsLog::Write(eventName + " : " + entries, eventName + " : " + entries);
}

void DesktopAnalytics::AnalyticsCustom(const std::string& eventName, const std::string& key,
                                       const std::string& value) {
    const std::string tail = " key:" + key + " value:" + value;
    DesktopAnalyticsLog::Write(eventName + tail, eventName + tail);
}

void DesktopAnalytics::AnalyticsCustom(const std::string& eventName) {
    DesktopAnalyticsLog::Write(eventName, eventName);
}

void DesktopAnalytics::AnalyticsCustomSingleParam(const std::string& eventName,
                                                  const std::string&) {
    DesktopAnalyticsLog::Write(eventName, eventName);
}

}  // namespace game
