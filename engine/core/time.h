#pragma once
// Game time (scaled), real time, the frame step and the physics step.
namespace engine {

class Time {
public:
    static float time();              // scaled seconds since start
    static float unscaledTime();      // real seconds since start (virtual clock when headless)
    static float deltaTime();         // scaled step of this frame (physics step inside FixedUpdate)
    static float unscaledDeltaTime();
    static float fixedDeltaTime();    // physics step length, seconds (usually 0.02)
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();         // 0 stops physics steps and game-clock timers
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();  // cap of one frame's step, seconds (0.3333)
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();
    static bool inFixedTimeStep();
    static float realtimeSinceStartup() { return unscaledTime(); }

    // Engine side.
    static void Reset();
    static void BeginFrame(float realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    // Consumes one physics step from the accumulator; false when none is due.
    static bool NextFixedStep();
};

}  // namespace engine
