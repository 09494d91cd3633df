/*
 * Passes each event first to the engine's service and then to the platform's own sender, and picks
 * the platform object: the installed one or a desktop fallback.
 */
#include "src/platform/analytics_platform.h"

#include "src/platform/desktop_analytics.h"

namespace game {
namespace {
AnalyticsPlatform*& Installed() {
    static AnalyticsPlatform* platform = nullptr;
    return platform;
}
}  // namespace

void AnalyticsPlatform::EngineAnalyticsCustom(const std::string& eventName,
                                              const AnalyticsParams* parameters) {
    EngineService(eventName, parameters);
    AnalyticsCustom(eventName, parameters);
}

void AnalyticsPlatform::EngineAnalyticsCustom(const std::string& eventName, const std::string& key,
                                              const AnalyticsValue& value) {
    // The service gets a map of one entry while the platform's sender gets the value already as
    // text.
    const AnalyticsParams one{{key, value}};
    EngineService(eventName, &one);
    AnalyticsCustom(eventName, key, value.ToText());
}

void AnalyticsPlatform::EngineAnalyticsCustom(const std::string& eventName) {
    EngineService(eventName, nullptr);
    AnalyticsCustom(eventName);
}

void AnalyticsPlatform::EngineService(const std::string&, const AnalyticsParams*) {}

AnalyticsPlatform& AnalyticsPlatform::Current() {
    // Looked up at each call, so a newly installed object takes the next event.
    if (AnalyticsPlatform* p = Installed()) return *p;
    static DesktopAnalytics desktop;
    return desktop;
}

void AnalyticsPlatform::Install(AnalyticsPlatform* platform) {
    // Only the pointer is kept, so the owner must install null before destroying the object.
    Installed() = platform;
}

std::optional<std::string> FlattenAnalyticsParams(const AnalyticsParams* parameters) {
    if (!parameters) return std::nullopt;
    std::string flat;
    for (const auto& [key, value] : *parameters) {
        flat += key;
        flat += ',';
        flat += value.ToText();
        flat += ',';
    }
    // Entries a = 1 and b = true give "a,1,b,True". An empty map has no comma to remove, and
    // pop_back on an empty string is undefined.
    if (!flat.empty()) flat.pop_back();
    return flat;
}

}  // namespace game
