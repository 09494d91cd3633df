#pragma once
// What a run did, for the headless demo and --headless runs: the scenes it went
// through, analytics events, warnings and errors, frames and time.
#include <memory>
#include <ostream>

namespace engine {
class Engine;
}

namespace game {

class RunReport {
  public:
    // Starts counting what is logged: made first, so nothing logged at start-up is missed.
    RunReport();
    // The same, and follows the engine's scene loads.
    explicit RunReport(engine::Engine& engine);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // Follows the scene loads of an engine made after the report.
    void Follow(engine::Engine& engine);
    void Print(std::ostream& out, int frames) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace game
