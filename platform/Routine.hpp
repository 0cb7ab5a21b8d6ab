#pragma once
// Resumable routines: C++20 coroutines driven by the engine's scheduler.
//
//   Routine blink() {
//       for (;;) {
//           image->setEnabled(!image->enabled());
//           co_await WaitSeconds{0.25f};        // game time: stands still at time scale 0
//       }
//   }
//   handle_ = startRoutine("blink", blink());  // a Component member
//
// A routine belongs to the component that started it. It ends when it returns, when it is
// stopped by name or handle, when its object becomes inactive, and when its object is
// destroyed. A routine runs its first step at once, inside startRoutine, up to its first wait.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace spin {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds } kind = Kind::NextFrame;
    double remaining = 0.0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    const RoutineWait& wait() const { return handle_.promise().wait; }
    // Runs the routine to its next wait; rethrows what the routine threw.
    void resume() {
        handle_.resume();
        if (auto e = handle_.promise().error) {
            handle_.promise().error = nullptr;
            std::rethrow_exception(e);
        }
    }
    // Counts a wait down; true when the routine is due to resume.
    bool tick(double gameDt, double realDt) {
        RoutineWait& w = handle_.promise().wait;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame:
                return true;
            case RoutineWait::Kind::GameSeconds:
                w.remaining -= gameDt;
                break;
            case RoutineWait::Kind::RealSeconds:
                w.remaining -= realDt;
                break;
        }
        return w.remaining <= 1e-9;
    }

private:
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits seconds of game time (frame time scaled by the time scale).
struct WaitSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::GameSeconds, seconds}}; }
};
// Waits seconds of real time, unaffected by the time scale.
struct WaitRealSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::RealSeconds, seconds}}; }
};
// Waits until the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::NextFrame, 0.0}}; }
};

// Names a running routine; 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace spin
