#include "src/app/run_report.h"

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace game {

namespace {
// Desktop analytics lines start with this marker (see the desktop analytics log).
constexpr std::string_view kAnalyticsMarker = "通用统计:";
}  // namespace

struct RunReport::State {
    engine::Engine* engine = nullptr;
    std::vector<std::string> scenes;
    std::mutex mutex;
    int analytics = 0, warnings = 0, errors = 0;
    std::vector<std::string> firstErrors;
    int sink = 0;
    engine::Delegate<engine::Scene&, engine::LoadSceneMode>::Token sceneToken = 0;
};

RunReport::RunReport(engine::Engine& engine) : state_(std::make_unique<State>()) {
    State* s = state_.get();
    s->engine = &engine;
    s->sceneToken = engine.scenes().sceneLoaded.Add(
        [s](engine::Scene& scene, engine::LoadSceneMode) { s->scenes.push_back(scene.name()); });
    s->sink = engine::Log::AddSink([s](const engine::LogLine& line) {
        std::lock_guard lock(s->mutex);
        if (line.text.find(kAnalyticsMarker) != std::string::npos) ++s->analytics;
        if (line.level == engine::LogLevel::Warning) ++s->warnings;
        if (line.level == engine::LogLevel::Error) {
            ++s->errors;
            if (s->firstErrors.size() < 5) s->firstErrors.push_back(line.text);
        }
    });
}

RunReport::~RunReport() {
    engine::Log::RemoveSink(state_->sink);
    if (engine::Engine::Current() == state_->engine)
        state_->engine->scenes().sceneLoaded.Remove(state_->sceneToken);
}

void RunReport::Print(std::ostream& out, int frames) const {
    std::lock_guard lock(state_->mutex);
    out << "\n== run report ==\n";
    out << "frames: " << frames << ", game time: " << engine::Format("{:.1f}", engine::Time::time())
        << " s, real time: " << engine::Format("{:.1f}", engine::Time::unscaledTime()) << " s\n";
    out << "scenes:";
    for (const auto& s : state_->scenes)
        out << " " << s;
    out << "\nactive scene: " << state_->engine->scenes().activeSceneName() << "\n";
    out << "analytics events: " << state_->analytics << ", warnings: " << state_->warnings
        << ", errors: " << state_->errors << "\n";
    for (const auto& e : state_->firstErrors)
        out << "  error: " << e << "\n";
}

}  // namespace game
