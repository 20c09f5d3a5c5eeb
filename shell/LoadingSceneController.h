#pragma once

#include "engine/AsyncOperation.h"
#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"
#include "services/LateLoaderTasks.h"
#include "shell/LoaderSettings.h"
#include "shell/LoadingSceneStage.h"

#include <memory>
#include <vector>

// Walks the app from the loader scene through the late-loader scene into the main scene, holding the
// main scene's activation back until the late-loader services' tasks are done, then lets the
// loading canvas fade out and destroys itself.
class LoadingSceneController : public engine::PersistentSingleton<LoadingSceneController>,
                               public LateLoaderTasks {
public:
    std::shared_ptr<const LoaderSettings> Settings;

    // A new task of the live controller, or none when no controller is alive.
    static std::shared_ptr<LoadingTask> AddLateLoaderTask(bool isRequired);
    // The same, for the services that hold the sequence back.
    std::shared_ptr<LoadingTask> AddTask(bool isRequired) override { return AddLateLoaderTask(isRequired); }

    void ChangeStageWithNotification(LoadingSceneStage newStage);
    LoadingSceneStage CurrentStage() const { return m_CurrentStage; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ProcessLoaderSceneUpdate();
    void ProcessLateLoaderSceneUpdate();
    // Starts loading a scene; none when it cannot be loaded, which ends the sequence for good.
    std::shared_ptr<engine::AsyncOperation> StartLoad(int buildIndex);
    bool TasksHoldActivation() const;
    void LateLoaderSceneLoaded();
    void FinalSceneLoaded();
    void NotifyLoaderInitializables();

    std::shared_ptr<engine::AsyncOperation> m_SceneToLoad;
    LoadingSceneStage m_CurrentStage = LoadingSceneStage::LoaderScene;
    std::vector<std::shared_ptr<LoadingTask>> m_TasksToCompleteInLateLoader;
    float m_LateLoaderElapsedTime = 0;
    // A load could not start: nothing more is tried.
    bool m_LoadFailed = false;
};
