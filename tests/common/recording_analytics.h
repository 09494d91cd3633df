#pragma once
// An analytics platform that records what reaches it (in the bridge's flat text form)
// while it is installed.
#include <optional>
#include <string>
#include <vector>

#include "src/platform/analytics_platform.h"

namespace testing_support {

class RecordingAnalytics : public game::AnalyticsPlatform {
  public:
    struct Sent {
        std::string name;
        std::optional<std::string> flat;
        bool operator==(const Sent&) const = default;
    };

    RecordingAnalytics() { Install(this); }
    ~RecordingAnalytics() override { Install(nullptr); }

    std::vector<Sent> sent;
    std::vector<std::string> engineService;

    // Events of that name, in order.
    std::vector<Sent> Named(const std::string& name) const;

    void AnalyticsCustom(const std::string& name, const game::AnalyticsParams* p) override;
    void AnalyticsCustom(const std::string& name, const std::string& k,
                         const std::string& v) override;
    void AnalyticsCustom(const std::string& name) override;
    void AnalyticsCustomSingleParam(const std::string& name, const std::string& p) override;

  protected:
    void EngineService(const std::string& name, const game::AnalyticsParams*) override;
};

}  // namespace testing_support
