#pragma once
// Analytics on a desktop: every event is a console line ("通用统计:" + name ...) and one
// line appended to the day's file <data folder>/log/yyyy-MM-dd.txt (local date), which is
// opened, written, flushed and closed per event.
#include <string>

#include "src/platform/analytics_platform.h"

namespace game {

class DesktopAnalytics : public AnalyticsPlatform {
  public:
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) override;
    void AnalyticsCustom(const std::string& eventName, const std::string& key,
                         const std::string& value) override;
    void AnalyticsCustom(const std::string& eventName) override;
    void AnalyticsCustomSingleParam(const std::string& eventName,
                                    const std::string& parameter) override;

    // The file of today's events.
    static std::string TodayFile();

  private:
    static void Write(const std::string& consoleLine, const std::string& fileLine);
};

}  // namespace game
