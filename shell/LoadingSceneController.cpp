/*
 * Drives the loading sequence as a small state machine. Update starts the load that belongs to the
 * current stage, and the load's completion callback moves the stage on and tells the listeners on
 * the same object. m_SceneToLoad doubles as the sign that a load is running, so it has to be
 * cleared between the two loads. Services add tasks meanwhile, and Update polls them before it
 * lets the main scene activate.
 */
#include "shell/LoadingSceneController.h"

#include "engine/Application.h"
#include "engine/ListenerSlot.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "shell/ILoaderInitializable.h"

namespace {

// Frame counts 0, 1 and 2 let the loader scene show before any loading starts.
constexpr int kFirstLoadingFrame = 3;

} // namespace

void LoadingSceneController::Awake() {
    // Only the instance that wins the claim takes tasks, so a second controller does not replace
    // the first in the slot.
    if (ClaimInstance())
        engine::ListenerSlot<LateLoaderTasks>::Set(*this);
}

void LoadingSceneController::Start() {
    if (!Settings)
        engine::Log::Error("Settings cannot be null. Please select BasicLoaderSettings.");
}

void LoadingSceneController::Update() {
    // Without settings the sequence never begins, and a controller that is not the claimed
    // instance stays idle.
    if (engine::Time::FrameCount() < kFirstLoadingFrame || !Settings || s_Instance.Get() != this)
        return;
    if (m_CurrentStage == LoadingSceneStage::LoaderScene)
        ProcessLoaderSceneUpdate();
    else if (m_CurrentStage == LoadingSceneStage::LateLoaderScene)
        ProcessLateLoaderSceneUpdate();
}

void LoadingSceneController::ProcessLoaderSceneUpdate() {
    if (m_SceneToLoad)
        return;
    m_SceneToLoad = StartLoad(Settings->LateLoaderSceneIndex);
    if (!m_SceneToLoad)
        return;
    // The load can outlive the controller, so the callback holds a Ref and checks it instead of
    // capturing this.
    engine::Ref<LoadingSceneController> self(this);
    m_SceneToLoad->OnCompleted([self](engine::AsyncOperation&) {
        if (self)
            self->LateLoaderSceneLoaded();
    });
}

// A scene that cannot be loaded now never can: the sequence stops there, once, and says so.
std::shared_ptr<engine::AsyncOperation> LoadingSceneController::StartLoad(int buildIndex) {
    // After a failure m_SceneToLoad stays empty and Update comes back here every frame; the flag
    // keeps the failure from being reported again.
    if (m_LoadFailed)
        return nullptr;
    auto load = engine::SceneManager::LoadSceneAsync(buildIndex);
    if (!load) {
        m_LoadFailed = true;
        engine::Application::ReportFailure("The loading sequence cannot go on: scene " +
                                           std::to_string(buildIndex) + " cannot be loaded");
    }
    return load;
}

void LoadingSceneController::LateLoaderSceneLoaded() {
    ChangeStageWithNotification(LoadingSceneStage::LateLoaderScene);
    // An empty handle is what makes the next stage start the main scene's load; a leftover one
    // would pass for a load already running.
    m_SceneToLoad.reset();
    m_LateLoaderElapsedTime = 0;
}

void LoadingSceneController::ProcessLateLoaderSceneUpdate() {
    if (!m_SceneToLoad) {
        m_SceneToLoad = StartLoad(Settings->MainSceneIndex);
        if (!m_SceneToLoad)
            return;
        // Held back from the start, so the scene cannot activate before the tasks have been looked
        // at.
        m_SceneToLoad->SetAllowSceneActivation(false);
        engine::Ref<LoadingSceneController> self(this);
        m_SceneToLoad->OnCompleted([self](engine::AsyncOperation&) {
            if (self)
                self->FinalSceneLoaded();
        });
        return;
    }
    // Counts from the frame after the main scene's load was started, not from the stage change.
    m_LateLoaderElapsedTime += engine::Time::UnscaledDeltaTime();
    if (m_SceneToLoad->Progress() < 0.9f || TasksHoldActivation())
        return;
    m_SceneToLoad->SetAllowSceneActivation(true);
}

// A required task holds the scene for as long as it is not ready. An optional one does so only
// below the time limit: with a limit of 6 it still holds at 5.9 seconds and no longer at 6.
bool LoadingSceneController::TasksHoldActivation() const {
    for (const auto& task : m_TasksToCompleteInLateLoader)
        if (!task->IsReady() &&
            (task->IsRequired || m_LateLoaderElapsedTime < Settings->MaximumLateLoaderTime))
            return true;
    return false;
}

void LoadingSceneController::FinalSceneLoaded() {
    ChangeStageWithNotification(LoadingSceneStage::FadingOut);
    m_SceneToLoad.reset();
}

// The stage is stored first, so listeners that ask for CurrentStage see the new one. Destroying
// comes last, so they still hear of Complete.
void LoadingSceneController::ChangeStageWithNotification(LoadingSceneStage newStage) {
    m_CurrentStage = newStage;
    NotifyLoaderInitializables();
    if (newStage == LoadingSceneStage::Complete)
        GetSceneObject().Destroy();
}

void LoadingSceneController::NotifyLoaderInitializables() {
    for (ILoaderInitializable* listener : GetSceneObject().GetComponents<ILoaderInitializable>())
        listener->OnLoadingStageChanged(m_CurrentStage);
}

// Callers must expect null. Otherwise the task is shared: the caller keeps one reference and the
// controller polls the other.
std::shared_ptr<LoadingTask> LoadingSceneController::AddLateLoaderTask(bool isRequired) {
    LoadingSceneController* controller = s_Instance.Get();
    if (!controller || controller->GetSceneObject().IsDestroyPending())
        return nullptr;
    auto task = std::make_shared<LoadingTask>(isRequired);
    controller->m_TasksToCompleteInLateLoader.push_back(task);
    return task;
}
