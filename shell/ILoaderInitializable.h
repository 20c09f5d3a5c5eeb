#pragma once

#include "shell/LoadingSceneStage.h"

// Implemented by components on the loading controller's own object to learn of stage changes.
class ILoaderInitializable {
public:
    virtual ~ILoaderInitializable() = default;
    virtual void OnLoadingStageChanged(LoadingSceneStage newStage) = 0;
};
