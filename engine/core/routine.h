#pragma once
// Routines: work spread over several frames, written as C++ coroutines.
//
//   Routine Blink() { for (;;) { co_await WaitSeconds{0.5f}; Toggle(); } }
//   Routines().Start(Blink());
//
// A routine runs at once up to its first wait; the engine resumes it once per
// frame when its wait is over. Routines belong to a behaviour and stop with it.
//
// GCC 12 destroys the temporaries of a co_await expression twice. The waits below are
// trivially destructible, so they are safe; a WaitUntil condition that captures an
// object with a destructor (a shared_ptr, a string) must be a named local:
//   WaitUntil ready{[p] { return p->done; }};
//   co_await ready;
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;

struct NextFrame {};
struct WaitFrames {
    int frames = 1;
};
struct WaitSeconds {  // game time (scaled)
    float seconds = 0;
};
struct WaitRealSeconds {  // unscaled time
    float seconds = 0;
};
// Holds only a ticket for its condition: GCC 12 destroys a co_await operand twice, so
// the operand must be trivially destructible (the condition itself waits in a table).
struct WaitUntil {
    template <class F>
    WaitUntil(F condition) : ticket(Park(std::function<bool()>(std::move(condition)))) {}
    static unsigned Park(std::function<bool()> condition);
    static std::function<bool()> Take(unsigned ticket);
    unsigned ticket;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        int frames = 0;
        float gameUntil = -1;
        float realUntil = -1;
        std::function<bool()> until;
        std::unique_ptr<Routine> child;
    };

    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // By reference: GCC 12 destroys a by-value prvalue argument of a co_await
        // twice (a lambda's captures would be freed twice).
        template <class W>
        auto await_transform(W&& w);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Resumes when the wait is over; answers true when the routine has finished.
    bool Tick(float gameTime, float realTime);

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    Routine::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
float RoutineGameTime();
float RoutineRealTime();
}  // namespace detail

template <class W>
auto Routine::promise_type::await_transform(W&& w) {
    using T = std::decay_t<W>;
    Wait wait;
    if constexpr (std::is_same_v<T, NextFrame>) {
        wait.frames = 1;
    } else if constexpr (std::is_same_v<T, WaitFrames>) {
        wait.frames = w.frames < 1 ? 1 : w.frames;
    } else if constexpr (std::is_same_v<T, WaitSeconds>) {
        wait.gameUntil = detail::RoutineGameTime() + w.seconds;
        wait.frames = 1;
    } else if constexpr (std::is_same_v<T, WaitRealSeconds>) {
        wait.realUntil = detail::RoutineRealTime() + w.seconds;
        wait.frames = 1;
    } else if constexpr (std::is_same_v<T, WaitUntil>) {
        wait.until = WaitUntil::Take(w.ticket);
    } else if constexpr (std::is_same_v<T, Routine>) {
        wait.child = std::make_unique<Routine>(std::move(w));
        // The child starts at once, like the parent did.
        wait.child->Tick(detail::RoutineGameTime(), detail::RoutineRealTime());
    } else {
        static_assert(sizeof(T) == 0, "unsupported wait");
    }
    return detail::WaitAwaiter{std::move(wait)};
}

using RoutineId = unsigned;

class RoutineRunner {
  public:
    explicit RoutineRunner(Behaviour* owner) : owner_(owner) {}
    RoutineId Start(Routine routine);
    void Stop(RoutineId id);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    int Count() const { return static_cast<int>(routines_.size()); }
    void Tick(float gameTime, float realTime);

  private:
    struct Entry {
        RoutineId id;
        std::unique_ptr<Routine> routine;
        bool stopped = false;  // a routine may stop itself while it runs
    };
    Behaviour* owner_;
    std::vector<Entry> routines_;
    RoutineId nextId_ = 0;
    bool ticking_ = false;
};

}  // namespace engine
