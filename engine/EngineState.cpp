#include "engine/EngineState.h"

#include "engine/Application.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void EngineState::Reset() {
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
}

} // namespace engine
