/*
 * Each analytics call becomes one entry appended to a list, so tests can check both the content
 * and the order of events.
 */
#include "tests/common/recording_analytics.h"

namespace testing_support {

std::vector<RecordingAnalytics::Sent> RecordingAnalytics::Named(const std::string& name) const {
    std::vector<Sent> found;
    for (const auto& s : sent)
        if (s.name == name) found.push_back(s);
    return found;
}

void RecordingAnalytics::AnalyticsCustom(const std::string& name, const game::AnalyticsParams* p) {
    sent.push_back({name, game::FlattenAnalyticsParams(p)});
}
void RecordingAnalytics::AnalyticsCustom(const std::string& name, const std::string& k,
                                         const std::string& v) {
    // Key and value are joined by a comma: "level" and "3" become "level,3".
    sent.push_back({name, k + "," + v});
}
void RecordingAnalytics::AnalyticsCustom(const std::string& name) {
    // No parameters leaves the optional empty, which compares unequal to an event sent with an
    // empty string.
    sent.push_back({name, {}});
}
void RecordingAnalytics::AnalyticsCustomSingleParam(const std::string& name, const std::string& p) {
    sent.push_back({name, p});
}
void RecordingAnalytics::EngineService(const std::string& name, const game::AnalyticsParams*) {
    engineService.push_back(name);
}

}  // namespace testing_support
