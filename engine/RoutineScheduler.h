#pragma once

#include "engine/ObjectId.h"
#include "engine/Routine.h"

#include <memory>
#include <vector>

namespace engine {

// A started routine's frame, owner and state.
struct RoutineState {
    Routine::Handle Frame;
    ObjectId Owner;
    bool Done = false;
    ~RoutineState();
};

// Runs the started routines: resumes each when what it waits for has come. Frame, timed, operation
// and routine waits are checked after Update; end-of-frame waits after rendering.
class RoutineScheduler {
public:
    static RoutineHandle Start(ObjectId owner, Routine routine);
    static void StopOwnedBy(ObjectId owner);
    static void Stop(RoutineState& state);
    static void ResumeAfterUpdate();
    static void ResumeEndOfFrame();
    static int RunningCount();
    static void Reset();

private:
    static bool IsReady(const RoutineWait& wait, bool endOfFrame);
    static void Resume(const std::shared_ptr<RoutineState>& state);
    static void ResumePhase(bool endOfFrame);
    static std::vector<std::shared_ptr<RoutineState>>& Running();
};

} // namespace engine
