/*
 * Runs the program's frames in a fixed order and keeps the lists of hooks, pause listeners and
 * save listeners. Within Tick, queued and timed work comes first, then start, physics, update and
 * late update, then rendering, and pending destroys follow. All state is static and no lock guards
 * it, so calls belong on the thread that runs Tick.
 */
#include "engine/Application.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/MainThreadTimer.h"

#include <algorithm>

namespace engine {

std::vector<Application::Entry> Application::s_Hooks;
// Shared by all three lists, so a hook and a listener do not get the same handle. Reset leaves it
// counting, so a handle from before cannot remove an entry added after.
int Application::s_NextHandle = 1;
bool Application::s_QuitRequested = false;
bool Application::s_Paused = false;
std::vector<std::pair<int, Application::PauseListener>> Application::s_PauseListeners;
std::vector<std::pair<int, Application::SaveListener>> Application::s_SaveListeners;
bool Application::s_Failed = false;

void Application::Tick(float unscaledDelta) {
    World& world = World::Get();
    // Must come before anything that reads the frame's time, such as the physics step below.
    Time::BeginFrame(unscaledDelta);
    MainThreadQueue::RunPending();
    MainThreadTimer::RunDue();
    RunHooks(Phase::BeforeUpdate);
    SceneManager::BeginFrame();
    world.RunStart();
    Physics::RunAutomaticSimulation(Time::DeltaTime());
    world.RunUpdate();
    RoutineScheduler::ResumeAfterUpdate();
    world.RunLateUpdate();
    RunHooks(Phase::Render);
    RoutineScheduler::ResumeEndOfFrame();
    // Comes after rendering and the end-of-frame routines, so objects marked during the frame are
    // still there for them.
    world.ProcessPendingDestroys();
    SceneManager::EndFrame();
    RunHooks(Phase::AfterFrame);
    Time::EndFrame();
}

int Application::AddHook(Phase phase, Hook hook) {
    s_Hooks.push_back({s_NextHandle, phase, std::move(hook)});
    return s_NextHandle++;
}

void Application::RemoveHook(int handle) {
    std::erase_if(s_Hooks, [handle](const Entry& entry) { return entry.Handle == handle; });
}

void Application::RunHooks(Phase phase) {
    // Works on a copy because a hook may add or remove hooks, which would invalidate the loop over
    // the original. A hook added meanwhile waits for a later pass, and one removed meanwhile still
    // runs in this one.
    auto hooks = s_Hooks;
    for (auto& entry : hooks)
        if (entry.When == phase)
            entry.Run();
}

int Application::AddPauseListener(PauseListener listener) {
    s_PauseListeners.emplace_back(s_NextHandle, std::move(listener));
    return s_NextHandle++;
}

void Application::RemovePauseListener(int handle) {
    std::erase_if(s_PauseListeners, [handle](const auto& entry) { return entry.first == handle; });
}

void Application::SetPaused(bool paused) {
    if (paused == s_Paused)
        return;
    // Set before the listeners run, so IsPaused already gives the new state inside them.
    s_Paused = paused;
    auto listeners = s_PauseListeners;
    for (auto& [handle, listener] : listeners)
        listener(paused);
}

int Application::AddSaveListener(SaveListener listener) {
    s_SaveListeners.emplace_back(s_NextHandle, std::move(listener));
    return s_NextHandle++;
}

void Application::RemoveSaveListener(int handle) {
    std::erase_if(s_SaveListeners, [handle](const auto& entry) { return entry.first == handle; });
}

void Application::RequestSave() {
    // There is no check for repeats as in SetPaused, so listeners must cope with several requests
    // in a row.
    auto listeners = s_SaveListeners;
    for (auto& [handle, listener] : listeners)
        listener();
}

void Application::ReportFailure(const std::string& message) {
    Log::Error(message);
    // Tick reads neither this flag nor the quit request; the loop that calls it has to.
    s_Failed = true;
}

void Application::Reset() {
    s_Hooks.clear();
    s_PauseListeners.clear();
    s_SaveListeners.clear();
    s_Paused = false;
    s_QuitRequested = false;
    s_Failed = false;
}

} // namespace engine
