/*
 * Parks WaitUntil conditions and resumes each coroutine once the wait stored in its promise is
 * over. The runner runs a routine to its first wait on Start, then ticks its entries in start
 * order. While that pass runs, stopping only sets a flag, and stopped or finished entries are
 * erased after the loop.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Conditions between their WaitUntil and the co_await that takes them (main thread).
std::unordered_map<unsigned, std::function<bool()>>& Parked() {
    static std::unordered_map<unsigned, std::function<bool()>> parked;
    return parked;
}
}  // namespace

unsigned WaitUntil::Park(std::function<bool()> condition) {
    static unsigned next = 0;
    Parked().emplace(++next, std::move(condition));
    return next;
}

std::function<bool()> WaitUntil::Take(unsigned ticket) {
    auto it = Parked().find(ticket);
    // An unknown ticket, such as one already taken, gives a condition that holds at once, so the
    // routine goes on at its next tick.
    if (it == Parked().end()) return [] { return true; };
    auto fn = std::move(it->second);
    Parked().erase(it);
    return fn;
}

namespace detail {
float RoutineGameTime() {
    return Time::time();
}
float RoutineRealTime() {
    return Time::unscaledTime();
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to read its message. Returning normally sends the coroutine to its final
        // suspend, so done() turns true and a parent waiting on it carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine failed: {}", e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

bool Routine::Tick(float gameTime, float realTime) {
    if (done()) return true;
    Wait& w = handle_.promise().wait;
    if (w.child) {
        if (!w.child->done()) w.child->Tick(gameTime, realTime);
        // Asked again after the tick: a child that finishes now lets the parent resume in the same
        // frame.
        if (!w.child->done()) return false;
        w.child.reset();
    } else {
        // WaitFrames{3} counts 3 to 2, 2 to 1, and passes on the third tick. A count of 0 is
        // skipped, and negative times below mean no time limit.
        if (w.frames > 0 && --w.frames > 0) return false;
        if (w.gameUntil >= 0 && gameTime < w.gameUntil) return false;
        if (w.realUntil >= 0 && realTime < w.realUntil) return false;
        if (w.until && !w.until()) return false;
    }
    // Cleared before resuming, because the coroutine's next co_await stores its new wait in the
    // promise during resume().
    handle_.promise().wait = Wait{};
    handle_.resume();
    return handle_.done();
}

RoutineId RoutineRunner::Start(Routine routine) {
    const RoutineId id = ++nextId_;
    auto r = std::make_unique<Routine>(std::move(routine));
    Routine* raw = r.get();
    routines_.push_back(Entry{id, std::move(r)});
    // Runs to its first wait now.
    raw->Tick(Time::time(), Time::unscaledTime());
    return id;
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id) e.stopped = true;
    if (!ticking_) std::erase_if(routines_, [](const Entry& e) { return e.stopped; });
}

void RoutineRunner::StopAll() {
    for (auto& e : routines_)
        e.stopped = true;
    if (!ticking_) routines_.clear();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    for (const auto& e : routines_)
        if (e.id == id && !e.stopped && !e.routine->done()) return true;
    return false;
}

void RoutineRunner::Tick(float gameTime, float realTime) {
    ticking_ = true;
    // Routines started during this pass already ran to their first wait in Start, so they are
    // first ticked in the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopped) continue;
        Routine* r = routines_[i].routine.get();
        if (!r->done()) r->Tick(gameTime, realTime);
    }
    ticking_ = false;
    std::erase_if(routines_, [](const Entry& e) { return e.stopped || e.routine->done(); });
    (void)owner_;
}

}  // namespace engine
