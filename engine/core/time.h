#pragma once
// Game time (scaled), real time, the frame step and the physics step. Every value is in
// seconds; a frame is usually 1/60 s.
namespace engine {

class Time {
  public:
    static float time();          // scaled seconds since start
    static float unscaledTime();  // real seconds since start (virtual clock when headless)
    static float deltaTime();     // scaled step of this frame (physics step inside FixedUpdate)
    static float unscaledDeltaTime();  // real step of this frame, never above maximumDeltaTime
    static float fixedDeltaTime();     // physics step length, seconds (usually 0.02)
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();  // game time of the latest physics step
    // 1 is normal speed, below 1 slow motion; 0 stops physics steps and game-clock timers.
    // Negative scales are taken as 0.
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();  // cap of one frame's step, seconds (0.3333)
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();  // frames begun since the engine started
    static bool inFixedTimeStep();
    static float realtimeSinceStartup() { return unscaledTime(); }

    // Engine side.
    static void Reset();
    static void BeginFrame(float realDelta);  // seconds, clamped to [0, maximumDeltaTime]
    static void BeginFixedStep();
    static void EndFixedStep();
    // Consumes one physics step from the accumulator; false when none is due.
    static bool NextFixedStep();
};

}  // namespace engine
