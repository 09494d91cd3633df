/*
 * Keeps one process-wide list of reset callbacks and runs them in registration order; entries stay
 * registered after a reset.
 */
#include "engine/core/statics.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void EngineStatics::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void EngineStatics::ResetAll() {
    for (auto& r : Resets())
        r();
}

}  // namespace engine
