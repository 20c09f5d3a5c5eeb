/*
 * Keeps the started routines in one list and resumes them in two passes, one after Update and one
 * at the end of the frame. Each pass walks a copy of the list, drops routines whose owner no
 * longer resolves and tests the wait stored in the promise. Ownership is shared by the list, the
 * handles and the running pass, so a stopped routine's frame lives until the last of them lets go.
 */
#include "engine/RoutineScheduler.h"

#include "engine/ObjectRegistry.h"
#include "engine/Time.h"

#include <algorithm>

namespace engine {

RoutineState::~RoutineState() {
    if (Frame)
        Frame.destroy();
}

std::vector<std::shared_ptr<RoutineState>>& RoutineScheduler::Running() {
    static std::vector<std::shared_ptr<RoutineState>> running;
    return running;
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->Frame = routine.Release();
    state->Owner = owner;
    // Listed before the first resume, so a body that stops its owner's routines straight away
    // finds itself here. The body runs up to its first suspension before Start returns.
    Running().push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->Done || !state->Frame)
        return;
    state->Frame.resume();
    if (state->Frame.done())
        Stop(*state);
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.Done)
        return;
    state.Done = true;
    // A routine may stop itself from inside its own body; its frame is freed once it has suspended.
    auto& running = Running();
    auto found =
        std::find_if(running.begin(), running.end(), [&](const auto& s) { return s.get() == &state; });
    // Erasing may drop the last reference, so state must not be touched afterwards.
    if (found != running.end())
        running.erase(found);
}

void RoutineScheduler::StopOwnedBy(ObjectId owner) {
    // Collected first because Stop erases from the list being walked.
    std::vector<std::shared_ptr<RoutineState>> owned;
    for (const auto& state : Running())
        if (state->Owner == owner)
            owned.push_back(state);
    for (const auto& state : owned)
        Stop(*state);
}

bool RoutineScheduler::IsReady(const RoutineWait& wait, bool endOfFrame) {
    using Kind = RoutineWait::Kind;
    if (endOfFrame)
        return wait.Type == Kind::EndOfFrame;
    switch (wait.Type) {
    case Kind::Frame:
        // A wait set in frame 10 is ready from frame 11 on, never twice in one frame.
        return wait.SetInFrame < Time::FrameCount();
    case Kind::EndOfFrame:
        return false;
    case Kind::ScaledSeconds:
        return Time::ScaledTime() >= wait.Until;
    case Kind::RealSeconds:
        return Time::TimeSinceStartup() >= wait.Until;
    case Kind::Operation:
        return !wait.Operation || wait.Operation->IsDone();
    case Kind::OtherRoutine:
        return wait.Other.IsDone();
    }
    return false;
}

void RoutineScheduler::ResumePhase(bool endOfFrame) {
    // Routines started or re-suspended during this pass wait for the next one.
    auto snapshot = Running();
    for (const auto& state : snapshot) {
        // An earlier routine in this pass may have stopped this one, which the copy still lists.
        if (state->Done)
            continue;
        if (!ObjectRegistry::Resolve(state->Owner)) {
            Stop(*state);
            continue;
        }
        if (IsReady(state->Frame.promise().Wait, endOfFrame))
            Resume(state);
    }
}

void RoutineScheduler::ResumeAfterUpdate() {
    ResumePhase(false);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumePhase(true);
}

int RoutineScheduler::RunningCount() {
    return static_cast<int>(Running().size());
}

void RoutineScheduler::Reset() {
    Running().clear();
}

} // namespace engine
