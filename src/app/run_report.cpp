/*
 * Collects what a run logs and which scenes it loads, and prints a summary. The constructor hooks
 * a log sink, Follow hooks the scene event, and both write into the State that Print reads. The
 * hooks hold a bare pointer to State, so the destructor unhooks before State is freed.
 */
#include "src/app/run_report.h"

#include <chrono>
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
constexpr size_t kListedErrors = 5;
}  // namespace

struct RunReport::State {
    engine::Engine* engine = nullptr;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::vector<std::string> scenes;
    // Guards the counts and firstErrors, which the sink writes and Print reads.
    std::mutex mutex;
    int analytics = 0, warnings = 0, errors = 0;
    // The first different errors, each with how often it came.
    std::vector<std::pair<std::string, int>> firstErrors;
    int sink = 0;
    engine::Delegate<engine::Scene&, engine::LoadSceneMode>::Token sceneToken = 0;
};

RunReport::RunReport() : state_(std::make_unique<State>()) {
    State* s = state_.get();
    s->sink = engine::Log::AddSink([s](const engine::LogLine& line) {
        std::lock_guard lock(s->mutex);
        if (line.text.find(kAnalyticsMarker) != std::string::npos) ++s->analytics;
        if (line.level == engine::LogLevel::Warning) ++s->warnings;
        // The analytics and warning counts are done by now; the rest is for errors. Error lines A,
        // B, A give errors 3, with A counted twice and B once.
        if (line.level != engine::LogLevel::Error) return;
        ++s->errors;
        for (auto& [text, count] : s->firstErrors)
            if (text == line.text) {
                ++count;
                return;
            }
        // A sixth different text is not listed but still counts in errors.
        if (s->firstErrors.size() < kListedErrors) s->firstErrors.emplace_back(line.text, 1);
    });
}

RunReport::RunReport(engine::Engine& engine) : RunReport() {
    Follow(engine);
}

RunReport::~RunReport() {
    engine::Log::RemoveSink(state_->sink);
    // The stored pointer is only compared until it proves to be the current engine, since an
    // engine destroyed earlier must not be touched.
    if (state_->engine && engine::Engine::Current() == state_->engine)
        state_->engine->scenes().sceneLoaded.Remove(state_->sceneToken);
}

void RunReport::Follow(engine::Engine& engine) {
    State* s = state_.get();
    // There is room for one engine and one token, so a report follows a single engine.
    s->engine = &engine;
    s->sceneToken = engine.scenes().sceneLoaded.Add(
        [s](engine::Scene& scene, engine::LoadSceneMode) { s->scenes.push_back(scene.name()); });
}

void RunReport::Print(std::ostream& out, int frames) const {
    // Repeats held back from the log are told before the summary that counts them.
    engine::Log::FlushRepeats();
    // Locked only after the flush: flushed lines can reach the sink, which takes this same
    // non-recursive mutex and would deadlock. For the same reason nothing may be logged below.
    std::lock_guard lock(state_->mutex);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - state_->started).count();
    out << "\n== run report ==\n";
    out << "frames: " << frames
        << ", virtual time: " << engine::Format("{:.1f}", engine::Time::unscaledTime())
        << " s (game time " << engine::Format("{:.1f}", engine::Time::time())
        << " s), wall time: " << engine::Format("{:.2f}", wall) << " s\n";
    out << "scenes:";
    for (const auto& s : state_->scenes)
        out << " " << s;
    // The name stays empty for a report that follows no engine.
    out << "\nactive scene: "
        << (state_->engine ? state_->engine->scenes().activeSceneName() : std::string()) << "\n";
    out << "analytics events: " << state_->analytics << ", warnings: " << state_->warnings
        << ", errors: " << state_->errors << "\n";
    for (const auto& [text, count] : state_->firstErrors) {
        out << "  error: " << text;
        if (count > 1) out << " (" << count << " times)";
        out << "\n";
    }
}

}  // namespace game
