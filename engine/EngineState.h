#pragma once

namespace engine {

// The engine's global state in one place: every object, scene (and scene registration), routine,
// frame hook, the physics world and its settings, the clocks, pending input and text, and the UI's focus.
class EngineState {
public:
    // Puts all of it back as a new process has it: no objects, scenes, routines, hooks, pending
    // input or focused UI, time at zero. Tests call it between cases.
    static void Reset();
};

} // namespace engine
