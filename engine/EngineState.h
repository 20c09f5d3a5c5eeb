#pragma once

namespace engine {

// The engine's global state in one place: every object, scene (and scene registration), routine,
// frame hook, the physics world and its settings, the clocks, pending input and text, and the UI's
// focus; and the statics of the game's folders, which each registers with AddReset.
class EngineState {
public:
    using StateReset = void (*)();

    // Puts all of it back as a new process has it: no objects, scenes, routines, hooks, pending
    // input or focused UI, time at zero, the game's statics reset. Tests call it between cases.
    static void Reset();
    // Makes Reset run `reset` (before the engine's own state is reset). A source file that holds
    // static state registers its reset once, at static initialisation; returns true.
    static bool AddReset(StateReset reset);
};

} // namespace engine
