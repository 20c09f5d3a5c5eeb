#pragma once

#include "engine/EngineState.h"

// Puts the engine's global state back as a new process has it: no objects, scenes, routines,
// hooks, pending input or focused UI, time at zero.
inline void ResetEngineState() {
    engine::EngineState::Reset();
}
