#pragma once

#include "engine/Component.h"
#include "shell/ILoaderInitializable.h"

// On the loading controller's object: reports the app's start to analytics once the game scene
// shows, when the cloud services' dependency check has ended one way or the other.
class AppStartReport : public engine::Behaviour<AppStartReport>, public ILoaderInitializable {
public:
    void OnLoadingStageChanged(LoadingSceneStage newStage) override;
};
