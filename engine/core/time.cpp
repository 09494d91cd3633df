/*
 * Keeps one process-wide set of clocks. BeginFrame clamps the real step, scales it and adds it to
 * game time and an accumulator, from which NextFixedStep takes physics steps one by one. Totals
 * are summed in double and handed out as float.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {
namespace {
struct TimeState {
    double time = 0, unscaled = 0, fixedTime = 0, accumulator = 0;
    float delta = 0, unscaledDelta = 0, fixedDelta = 0.02f, scale = 1, maxDelta = 1.0f / 3.0f;
    int frames = 0;
    bool inFixed = false;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::time() {
    return static_cast<float>(S().time);
}
float Time::unscaledTime() {
    return static_cast<float>(S().unscaled);
}
float Time::deltaTime() {
    return S().inFixed ? S().fixedDelta : S().delta;
}
float Time::unscaledDeltaTime() {
    return S().unscaledDelta;
}
float Time::fixedDeltaTime() {
    return S().fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor matters to NextFixedStep: a step of 0 would never drain the accumulator, and it
    // would always report another step due.
    S().fixedDelta = std::max(0.0001f, seconds);
}
float Time::fixedTime() {
    return static_cast<float>(S().fixedTime);
}
float Time::timeScale() {
    return S().scale;
}
void Time::SetTimeScale(float scale) {
    S().scale = std::max(0.0f, scale);
}
float Time::maximumDeltaTime() {
    return S().maxDelta;
}
void Time::SetMaximumDeltaTime(float seconds) {
    S().maxDelta = std::max(0.001f, seconds);
}
int Time::frameCount() {
    return S().frames;
}
bool Time::inFixedTimeStep() {
    return S().inFixed;
}

void Time::Reset() {
    S() = TimeState{};
}

void Time::BeginFrame(float realDelta) {
    TimeState& s = S();
    // Bounds the physics catch-up after a stall: with the defaults a 2 s frame counts as 0.3333 s,
    // which gives 16 steps of 0.02 s and leaves about 0.0133 s for the next frame.
    realDelta = std::clamp(realDelta, 0.0f, s.maxDelta);
    s.unscaledDelta = realDelta;
    s.unscaled += realDelta;
    s.delta = realDelta * s.scale;
    s.time += s.delta;
    s.accumulator += s.delta;
    ++s.frames;
}

bool Time::NextFixedStep() {
    TimeState& s = S();
    // A small tolerance keeps float rounding from dropping a due step.
    if (s.scale <= 0.0f || s.accumulator + 1e-7 < s.fixedDelta) return false;
    s.accumulator -= s.fixedDelta;
    s.fixedTime += s.fixedDelta;
    return true;
}

void Time::BeginFixedStep() {
    S().inFixed = true;
}
void Time::EndFixedStep() {
    S().inFixed = false;
}

}  // namespace engine
