#pragma once
// Class-wide state that must start fresh with every engine (singletons' instances
// and quitting flags, for example). Registered once; reset when an engine boots
// and after it shuts down, so each test starts from a clean process state.
#include <functional>

namespace engine {

class EngineStatics {
  public:
    static void OnReset(std::function<void()> reset);
    static void ResetAll();
};

}  // namespace engine
