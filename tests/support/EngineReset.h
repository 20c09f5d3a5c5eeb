#pragma once

#include "engine/Application.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInput.h"

// Puts the engine's global state back as a new process has it: no objects, scenes, routines,
// hooks, pending input or focused UI, time at zero.
inline void ResetEngineState() {
    engine::World::Get().Reset();
    engine::RoutineScheduler::Reset();
    engine::SceneManager::Reset();
    engine::SceneManager::ClearRegistrations();
    engine::Time::Reset();
    engine::Application::Reset();
    engine::Input::Reset();
    engine::EventSystem::Reset();
    engine::TextInput::Reset();
}
