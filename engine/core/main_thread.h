#pragma once
// Work handed to the main thread from any thread; the engine drains the queue at
// the start of each frame, so results arrive between frames.
#include <functional>

namespace engine {

class MainThread {
  public:
    static void Post(std::function<void()> work);
    // Runs everything queued so far (work posted while draining waits for the next frame).
    static int Drain();
    static size_t Pending();
    static void MarkCurrentAsMain();
    static bool IsMain();
    // Drops queued work without running it (engine shutdown).
    static void Discard();
};

}  // namespace engine
