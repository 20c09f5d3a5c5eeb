/*
 * Puts process-wide state back by running a list of plain function pointers and then the reset of
 * each engine part in a fixed order. AddReset fills that list, and its bool result lets a
 * registration serve as the initialiser of a static variable.
 */
#include "engine/EngineState.h"

#include "engine/Application.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DeviceKind.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {

namespace {

// Built on first use, so that registrations at static initialisation find it whatever the order.
std::vector<EngineState::StateReset>& GameResets() {
    static std::vector<EngineState::StateReset> resets;
    return resets;
}

} // namespace

bool EngineState::AddReset(StateReset reset) {
    GameResets().push_back(reset);
    return true;
}

void EngineState::Reset() {
    // Callbacks run in the order of registration, which is not fixed across source files, so none
    // may count on another having run.
    for (StateReset reset : GameResets())
        reset();
    World::Get().Reset();
    Physics::Reset();
    RoutineScheduler::Reset();
    SceneManager::Reset();
    SceneManager::ClearRegistrations();
    Time::Reset();
    Application::Reset();
    Input::Reset();
    EventSystem::Reset();
    TextInput::Reset();
    DeviceKind::Reset();
}

} // namespace engine
