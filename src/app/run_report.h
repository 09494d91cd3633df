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
    // Starts listening to the engine's scene loads and log.
    explicit RunReport(engine::Engine& engine);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    void Print(std::ostream& out, int frames) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace game
