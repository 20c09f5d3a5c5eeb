#pragma once

#include "engine/AsyncOperation.h"
#include "engine/RoutineHandle.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { Frame, EndOfFrame, ScaledSeconds, RealSeconds, Operation, OtherRoutine };
    Kind Type = Kind::Frame;
    double Until = 0; // for the timed waits, on the clock of their kind
    int SetInFrame = 0;
    std::shared_ptr<AsyncOperation> Operation;
    RoutineHandle Other;
};

// Waits for the next frame.
struct WaitFrame {};
// Waits for the end of the current frame (after rendering).
struct WaitEndOfFrame {};
// Waits for seconds of scaled time; does not advance at time scale 0.
struct WaitSeconds {
    float Seconds;
};
// Waits for seconds of real (unscaled) time.
struct WaitRealSeconds {
    float Seconds;
};

// A routine that runs across frames, written as a C++20 coroutine:
//   engine::Routine Blink() { while (true) { Toggle(); co_await engine::WaitSeconds{0.5f}; } }
// Start it with Component::StartRoutine.
class Routine {
public:
    struct promise_type {
        RoutineWait Wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        template <typename W>
        auto await_transform(W wait);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Handle m_Handle;
};

// Suspends the routine after storing what it waits for; the scheduler resumes it.
struct RoutineAwaiter {
    RoutineWait Wait;
    bool Ready = false;
    bool await_ready() const noexcept { return Ready; }
    void await_suspend(Routine::Handle handle) noexcept { handle.promise().Wait = std::move(Wait); }
    void await_resume() const noexcept {}
};

RoutineAwaiter MakeAwaiter(WaitFrame);
RoutineAwaiter MakeAwaiter(WaitEndOfFrame);
RoutineAwaiter MakeAwaiter(WaitSeconds wait);
RoutineAwaiter MakeAwaiter(WaitRealSeconds wait);
RoutineAwaiter MakeAwaiter(std::shared_ptr<AsyncOperation> operation);
RoutineAwaiter MakeAwaiter(RoutineHandle other);

template <typename W>
auto Routine::promise_type::await_transform(W wait) {
    return MakeAwaiter(std::move(wait));
}

} // namespace engine
