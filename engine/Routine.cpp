/*
 * Owns the coroutine frame until it is released and turns what a routine awaits into a
 * RoutineAwaiter. await_transform picks the MakeAwaiter overload by type, suspension moves the
 * awaiter's RoutineWait into the promise, and RoutineScheduler tests it there to decide when to
 * resume.
 */
#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"

#include <stdexcept>

namespace engine {

// Rethrows to learn the exception's type. Nothing escapes, so the coroutine still reaches its
// final suspend point and counts as done, as after a normal return.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("Routine ended by an exception: ") + error.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle)
        m_Handle.destroy();
}

namespace {

RoutineAwaiter Awaiter(RoutineWait::Kind kind, double until = 0) {
    RoutineAwaiter awaiter;
    awaiter.Wait.Type = kind;
    awaiter.Wait.Until = until;
    awaiter.Wait.SetInFrame = Time::FrameCount();
    return awaiter;
}

} // namespace

RoutineAwaiter MakeAwaiter(WaitFrame) {
    return Awaiter(RoutineWait::Kind::Frame);
}

RoutineAwaiter MakeAwaiter(WaitEndOfFrame) {
    return Awaiter(RoutineWait::Kind::EndOfFrame);
}

RoutineAwaiter MakeAwaiter(WaitSeconds wait) {
    // An absolute deadline: waiting 0.5 at scaled time 12.0 stores 12.5.
    return Awaiter(RoutineWait::Kind::ScaledSeconds, Time::ScaledTime() + wait.Seconds);
}

RoutineAwaiter MakeAwaiter(WaitRealSeconds wait) {
    return Awaiter(RoutineWait::Kind::RealSeconds, Time::TimeSinceStartup() + wait.Seconds);
}

RoutineAwaiter MakeAwaiter(std::shared_ptr<AsyncOperation> operation) {
    RoutineAwaiter awaiter = Awaiter(RoutineWait::Kind::Operation);
    // Must be read before the move below empties the pointer. A null or finished operation lets
    // the routine run on without suspending.
    awaiter.Ready = !operation || operation->IsDone();
    awaiter.Wait.Operation = std::move(operation);
    return awaiter;
}

RoutineAwaiter MakeAwaiter(RoutineHandle other) {
    RoutineAwaiter awaiter = Awaiter(RoutineWait::Kind::OtherRoutine);
    awaiter.Ready = other.IsDone();
    awaiter.Wait.Other = std::move(other);
    return awaiter;
}

bool RoutineHandle::IsDone() const {
    return !m_State || m_State->Done;
}

void RoutineHandle::Stop() {
    if (m_State)
        RoutineScheduler::Stop(*m_State);
}

} // namespace engine
